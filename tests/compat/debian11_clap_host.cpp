// A minimal CLAP host linked against Debian 11's C library (glibc 2.31) and nothing else, and run
// on that C library: it loads the library, reads clap_entry, creates the one plug-in of the
// factory with a host that offers no extension, activates it at 48 kHz and processes BLOCKS
// blocks of noise followed by silence with the transport playing at 120 BPM, where its echoes
// must sound; then deactivates, destroys and calls deinit.
//
//   debian11_clap_host LIBRARY [BLOCKS]
//
// It prints one digest line, so two libraries (or two runs) can be compared. Built without the
// C++ runtime (-fno-exceptions -fno-rtti, linked by the C driver), so the plug-in's C++ runtime
// is the only one in the process.
#include <dlfcn.h>
#include <gnu/libc-version.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "HostReport.h"
#include "clap/clap.h"

namespace {

constexpr uint32_t kBlock = 256;
constexpr double kRate = 48000.0;
constexpr uint32_t kBurstFrames = 4800;
constexpr uint32_t kEchoFrames = 18000;

int failures = 0;

void check(bool ok, const char* what) {
    if (ok) return;
    ++failures;
    fprintf(stderr, "debian11_clap_host: %s\n", what);
}

const void* noExtension(const clap_host_t*, const char*) { return nullptr; }
void nothing(const clap_host_t*) {}

uint32_t noEvents(const clap_input_events_t*) { return 0; }
const clap_event_header_t* noEvent(const clap_input_events_t*, uint32_t) { return nullptr; }
bool refuse(const clap_output_events_t*, const clap_event_header_t*) { return false; }

}  // namespace

int main(int argc, char** argv) {
    const int blocks =
        compat::blocksToRun(argc, argv, "debian11_clap_host", 128, kBlock, kEchoFrames + kBurstFrames);
    if (blocks < 0) return 2;
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        fprintf(stderr, "debian11_clap_host: cannot load %s: %s\n", argv[1], dlerror());
        return 1;
    }
    const auto* entry = static_cast<const clap_plugin_entry_t*>(dlsym(library, "clap_entry"));
    if (entry == nullptr || entry->init == nullptr || !entry->init(argv[1])) {
        fprintf(stderr, "debian11_clap_host: %s has no usable clap_entry\n", argv[1]);
        return 1;
    }
    printf("debian11_clap_host: glibc %s, %s\n", gnu_get_libc_version(), argv[1]);

    const auto* factory =
        static_cast<const clap_plugin_factory_t*>(entry->get_factory("clap.plugin-factory"));
    check(factory != nullptr && factory->get_plugin_count(factory) == 1, "no factory of one plug-in");
    if (factory == nullptr) return 1;
    const clap_plugin_descriptor_t* descriptor = factory->get_plugin_descriptor(factory, 0);
    check(descriptor != nullptr && strcmp(descriptor->name, "Vesperine") == 0,
          "the descriptor does not name Vesperine");
    if (descriptor == nullptr) return 1;

    const clap_host_t host = {{1, 2, 10}, nullptr, "debian11_clap_host", "", "", "1",
                              noExtension, nothing, nothing, nothing};
    const clap_plugin_t* plugin = factory->create_plugin(factory, &host, descriptor->id);
    check(plugin != nullptr && plugin->init(plugin), "the plug-in was not created");
    if (plugin == nullptr) return 1;
    check(plugin->activate(plugin, kRate, 1, kBlock), "activate failed");
    check(plugin->start_processing(plugin), "start_processing failed");

    static float inLeft[kBlock], inRight[kBlock], outLeft[kBlock], outRight[kBlock];
    float* ins[2] = {inLeft, inRight};
    float* outs[2] = {outLeft, outRight};
    clap_audio_buffer_t input = {ins, nullptr, 2, 0, 0};
    clap_audio_buffer_t output = {outs, nullptr, 2, 0, 0};
    const clap_input_events_t events = {nullptr, noEvents, noEvent};
    const clap_output_events_t outEvents = {nullptr, refuse};
    clap_event_transport_t transport;
    memset(&transport, 0, sizeof transport);
    transport.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE |
                      CLAP_TRANSPORT_IS_PLAYING;
    transport.tempo = 120.0;

    uint32_t noise = 12345u, frame = 0;
    compat::Digest samples;
    bool finite = true;
    double peak = 0.0, peakAfterInput = 0.0;
    for (int b = 0; b < blocks; ++b) {
        for (uint32_t i = 0; i < kBlock; ++i, ++frame) {
            noise = noise * 1664525u + 1013904223u;
            const float n = frame < kBurstFrames ? static_cast<float>(noise >> 8) / 16777216.0f - 0.5f : 0.0f;
            inLeft[i] = n;
            inRight[i] = -n;
        }
        transport.song_pos_beats = static_cast<int64_t>(
            llround(static_cast<double>(b) * kBlock * 2.0 / kRate * 2147483648.0));
        const clap_process_t process = {b * static_cast<int64_t>(kBlock), kBlock, &transport,
                                        &input, &output, 1, 1, &events, &outEvents};
        check(plugin->process(plugin, &process) != CLAP_PROCESS_ERROR, "process failed");
        for (uint32_t i = 0; i < kBlock; ++i) {
            finite = finite && isfinite(outLeft[i]) && isfinite(outRight[i]);
            const double level = fmax(fabs(outLeft[i]), fabs(outRight[i]));
            peak = fmax(peak, level);
            if (static_cast<uint32_t>(b) * kBlock + i >= kBurstFrames) peakAfterInput = fmax(peakAfterInput, level);
        }
        samples.add(outLeft, sizeof outLeft);
        samples.add(outRight, sizeof outRight);
    }
    check(finite, "the output is not finite");
    check(peak > 0.01, "the output is silent");
    check(peakAfterInput > 0.001, "no echo sounds after the input has ended");

    plugin->stop_processing(plugin);
    plugin->deactivate(plugin);
    plugin->destroy(plugin);
    entry->deinit();
    dlclose(library);
    printf("instance %-28s samples %016llx  peak %.4f  after the input %.4f\n", "playing at 120 BPM",
           static_cast<unsigned long long>(samples.value), peak, peakAfterInput);
    if (failures != 0) return 1;
    printf("debian11_clap_host: OK: 1 instance, %d blocks of %u frames at 48 kHz\n", blocks, kBlock);
    return 0;
}
