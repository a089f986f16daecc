// A minimal LV2 host linked against Debian 11's C library (glibc 2.31) and nothing else, and run
// on that C library: it loads the bundle's library, takes lv2_descriptor(0), and runs two
// instances at 48 kHz: one given a URID map and a time:Position on its time input, one given no
// feature at all and no time input. Each is connected, activated, run for a block of 0 frames
// (which must write nothing) and then for BLOCKS blocks of noise followed by silence, where its
// echoes must sound; then deactivated and cleaned up.
//
//   debian11_lv2_host LIBRARY [BLOCKS]
//
// It prints one digest line per instance, so two libraries (or two runs) can be compared. Built
// without the C++ runtime (-fno-exceptions -fno-rtti, linked by the C driver), so the plug-in's
// C++ runtime is the only one in the process.
#include <dlfcn.h>
#include <gnu/libc-version.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "HostReport.h"

#include <lv2/atom/forge.h>
#include <lv2/core/lv2.h>
#include <lv2/time/time.h>
#include <lv2/urid/urid.h>

namespace {

constexpr uint32_t kBlock = 256;
constexpr double kRate = 48000.0;
constexpr uint32_t kControls = 22;
constexpr uint32_t kAudioInLeft = 22, kAudioInRight = 23, kAudioOutLeft = 24, kAudioOutRight = 25;
constexpr uint32_t kTimePort = 26;
// The input is noise for this many frames (0.1 s), then silence.
constexpr uint32_t kBurstFrames = 4800;
// The slowest echo tested, a dotted eighth at 120 BPM, comes 18000 frames after its sound.
constexpr uint32_t kEchoFrames = 18000;

int failures = 0;

void check(bool ok, const char* instance, const char* what) {
    if (ok) return;
    ++failures;
    fprintf(stderr, "debian11_lv2_host: %s: %s\n", instance, what);
}

// URIs numbered in the order they are first asked for.
const char* mapped[64];
uint32_t mappedCount = 0;

LV2_URID mapUri(LV2_URID_Map_Handle, const char* uri) {
    for (uint32_t i = 0; i < mappedCount; ++i)
        if (strcmp(mapped[i], uri) == 0) return i + 1;
    if (mappedCount == sizeof mapped / sizeof mapped[0]) return 0;
    mapped[mappedCount++] = uri;
    return mappedCount;
}

// Noise from integer arithmetic, exactly the same on every target.
struct TestSignal {
    uint32_t state = 12345u;
    uint32_t frame = 0;
    float next() {
        state = state * 1664525u + 1013904223u;
        return frame++ < 2 * kBurstFrames ? static_cast<float>(state >> 8) / 16777216.0f - 0.5f : 0.0f;
    }
};

struct Settings {
    const char* name;
    bool withFeatures;  // a URID map and a time input, or no feature and no time input
    float controls[kControls];
};

// A sequence holding one time:Position at frame 0: rolling at 120 BPM from beat 0.
void writePosition(LV2_URID_Map* map, uint8_t* buffer, uint32_t size) {
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, map);
    lv2_atom_forge_set_buffer(&forge, buffer, size);
    LV2_Atom_Forge_Frame sequence, object;
    lv2_atom_forge_sequence_head(&forge, &sequence, 0);
    lv2_atom_forge_frame_time(&forge, 0);
    lv2_atom_forge_object(&forge, &object, 0, map->map(map->handle, LV2_TIME__Position));
    lv2_atom_forge_key(&forge, map->map(map->handle, LV2_TIME__speed));
    lv2_atom_forge_float(&forge, 1.0f);
    lv2_atom_forge_key(&forge, map->map(map->handle, LV2_TIME__beatsPerMinute));
    lv2_atom_forge_float(&forge, 120.0f);
    lv2_atom_forge_key(&forge, map->map(map->handle, LV2_TIME__beat));
    lv2_atom_forge_double(&forge, 0.0);
    lv2_atom_forge_key(&forge, map->map(map->handle, LV2_TIME__frame));
    lv2_atom_forge_long(&forge, 0);
    lv2_atom_forge_pop(&forge, &object);
    lv2_atom_forge_pop(&forge, &sequence);
}

void writeEmptySequence(LV2_URID_Map* map, uint8_t* buffer) {
    LV2_Atom_Sequence* sequence = reinterpret_cast<LV2_Atom_Sequence*>(buffer);
    sequence->atom.type = map->map(map->handle, LV2_ATOM__Sequence);
    sequence->atom.size = sizeof(LV2_Atom_Sequence_Body);
    sequence->body.unit = 0;
    sequence->body.pad = 0;
}

void runInstance(const LV2_Descriptor* descriptor, const Settings& settings, int blocks) {
    static float inLeft[kBlock], inRight[kBlock], outLeft[kBlock], outRight[kBlock];
    alignas(8) static uint8_t timeBuffer[1024];
    static float controls[kControls];
    const char* name = settings.name;

    LV2_URID_Map map = {nullptr, mapUri};
    const LV2_Feature mapFeature = {LV2_URID__map, &map};
    const LV2_Feature* withMap[] = {&mapFeature, nullptr};
    const LV2_Feature* none[] = {nullptr};
    LV2_Handle instance =
        descriptor->instantiate(descriptor, kRate, "/", settings.withFeatures ? withMap : none);
    check(instance != nullptr, name, "instantiate returned null");
    if (instance == nullptr) return;

    memcpy(controls, settings.controls, sizeof controls);
    for (uint32_t p = 0; p < kControls; ++p) descriptor->connect_port(instance, p, &controls[p]);
    descriptor->connect_port(instance, kAudioInLeft, inLeft);
    descriptor->connect_port(instance, kAudioInRight, inRight);
    descriptor->connect_port(instance, kAudioOutLeft, outLeft);
    descriptor->connect_port(instance, kAudioOutRight, outRight);
    if (settings.withFeatures) descriptor->connect_port(instance, kTimePort, timeBuffer);
    descriptor->activate(instance);

    // A block of no frames is allowed and must leave the output buffers alone.
    for (uint32_t i = 0; i < kBlock; ++i) outLeft[i] = outRight[i] = 7.0f;
    if (settings.withFeatures) writeEmptySequence(&map, timeBuffer);
    descriptor->run(instance, 0);
    bool untouched = true;
    for (uint32_t i = 0; i < kBlock; ++i) untouched = untouched && outLeft[i] == 7.0f && outRight[i] == 7.0f;
    check(untouched, name, "a run of 0 frames wrote into the output");

    TestSignal signal;
    compat::Digest samples;
    bool finite = true;
    double peak = 0.0, peakAfterInput = 0.0;
    for (int b = 0; b < blocks; ++b) {
        for (uint32_t i = 0; i < kBlock; ++i) {
            inLeft[i] = signal.next();
            inRight[i] = signal.next();
        }
        if (settings.withFeatures) {
            if (b == 0) writePosition(&map, timeBuffer, sizeof timeBuffer);
            else writeEmptySequence(&map, timeBuffer);
        }
        descriptor->run(instance, kBlock);
        for (uint32_t i = 0; i < kBlock; ++i) {
            finite = finite && isfinite(outLeft[i]) && isfinite(outRight[i]);
            const double level = fmax(fabs(outLeft[i]), fabs(outRight[i]));
            peak = fmax(peak, level);
            if (static_cast<uint32_t>(b) * kBlock + i >= kBurstFrames) peakAfterInput = fmax(peakAfterInput, level);
        }
        samples.add(outLeft, sizeof outLeft);
        samples.add(outRight, sizeof outRight);
    }
    check(finite, name, "the output is not finite");
    check(peak > 0.01, name, "the output is silent");
    check(peakAfterInput > 0.001, name, "no echo sounds after the input has ended");

    if (descriptor->deactivate != nullptr) descriptor->deactivate(instance);
    descriptor->cleanup(instance);
    printf("instance %-28s samples %016llx  peak %.4f  after the input %.4f\n", name,
           static_cast<unsigned long long>(samples.value), peak, peakAfterInput);
}

// Control values by port: output, effect, mode, mix, amt1..amt16, speed, feedback.
const Settings kSettings[] = {
    {"with URID map and time", true,
     {0, 1, 1, 50, 0, 60, 0, 0, 0, 30, 0, 0, 0, 0, 40, 0, 0, 0, 30, 0, 7, 50}},
    {"with no feature", false, {0, 0, 0, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 45}},
};

}  // namespace

int main(int argc, char** argv) {
    const int blocks =
        compat::blocksToRun(argc, argv, "debian11_lv2_host", 128, kBlock, kEchoFrames + kBurstFrames);
    if (blocks < 0) return 2;

    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        fprintf(stderr, "debian11_lv2_host: cannot load %s: %s\n", argv[1], dlerror());
        return 1;
    }
    using Entry = const LV2_Descriptor* (*)(uint32_t);
    const Entry entry = reinterpret_cast<Entry>(dlsym(library, "lv2_descriptor"));
    if (entry == nullptr) {
        fprintf(stderr, "debian11_lv2_host: %s exports no lv2_descriptor\n", argv[1]);
        return 1;
    }
    printf("debian11_lv2_host: glibc %s, %s\n", gnu_get_libc_version(), argv[1]);

    const LV2_Descriptor* descriptor = entry(0);
    if (descriptor == nullptr || descriptor->URI == nullptr || descriptor->instantiate == nullptr ||
        descriptor->connect_port == nullptr || descriptor->run == nullptr ||
        descriptor->cleanup == nullptr) {
        fprintf(stderr, "debian11_lv2_host: lv2_descriptor(0) returned no usable descriptor\n");
        return 1;
    }
    check(strcmp(descriptor->URI, "urn:korridane:vesperine") == 0, "lv2_descriptor(0)",
          "the URI is not urn:korridane:vesperine");
    check(entry(1) == nullptr, "lv2_descriptor(1)", "a second plug-in is described");
    for (const Settings& settings : kSettings) runInstance(descriptor, settings, blocks);

    dlclose(library);
    if (failures != 0) return 1;
    printf("debian11_lv2_host: OK: 2 instances, %d blocks of %u frames at 48 kHz each\n", blocks, kBlock);
    return 0;
}
