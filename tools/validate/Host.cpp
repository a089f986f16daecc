/*
 * Loads a plug-in library, creates effects through its entry point and drives them through the
 * effect record. Calls back from the plug-in reach a free function that is given only the record's
 * address, so a process-wide table maps that address to its Instance, whose clock and counters
 * then serve the request. An Instance enters the table once its record has been accepted and
 * leaves it just before effClose. A Library must outlive its instances, because closing one still
 * calls into the loaded code.
 */
#include "Host.h"

#include <dlfcn.h>

#include <cmath>
#include <stdexcept>

#include "SanitizerBuild.h"

namespace validate {

namespace {

// Instances by effect record, for the callback; a fixed table so that a lookup on
// the audio thread neither allocates nor locks.
constexpr int kSlots = 64;
std::atomic<AEffect*> gRecords[kSlots];
std::atomic<Instance*> gInstances[kSlots];
std::atomic<long> gStray{0};

void enrol(AEffect* effect, Instance* instance) {
    for (int i = 0; i < kSlots; ++i) {
        AEffect* expected = nullptr;
        if (gRecords[i].compare_exchange_strong(expected, effect)) {
            gInstances[i].store(instance);
            return;
        }
    }
    throw std::runtime_error("more than 64 instances alive at once");
}

void withdraw(AEffect* effect) {
    for (int i = 0; i < kSlots; ++i) {
        if (gRecords[i].load() == effect) {
            // The instance is cleared first: once the record is null another thread's enrol may
            // claim the slot, and a late null would wipe out the instance it stored.
            gInstances[i].store(nullptr);
            gRecords[i].store(nullptr);
            return;
        }
    }
}

Instance* lookup(AEffect* effect) {
    if (!effect) return nullptr;
    for (int i = 0; i < kSlots; ++i)
        if (gRecords[i].load(std::memory_order_acquire) == effect) return gInstances[i].load();
    return nullptr;
}

intptr_t answeringCallback(AEffect* effect, int32_t opcode, int32_t, intptr_t, void*, float) {
    // Answered before the lookup, because plug-ins commonly ask for the version from inside
    // VSTPluginMain, when their record is not enrolled yet. Any other request made that early
    // counts as stray and gets 0.
    if (opcode == audioMasterVersion) return kVstVersion;
    Instance* instance = lookup(effect);
    if (!instance) {
        gStray.fetch_add(1);
        return 0;
    }
    if (opcode == audioMasterGetTime) {
        instance->timeRequests.fetch_add(1, std::memory_order_relaxed);
        return instance->clock.answers ? reinterpret_cast<intptr_t>(&instance->clock.info) : 0;
    }
    instance->otherRequests.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

intptr_t refusingCallback(AEffect*, int32_t, int32_t, intptr_t, void*, float) { return 0; }

}  // namespace

Library::Library(const std::string& path) {
    // Under a sanitizer the code stays mapped after dlclose, so that a leak report made at
    // exit can still name the plug-in's functions; the plain builds unload it for real.
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | (VALIDATE_SANITIZED ? RTLD_NODELETE : 0));
    if (!handle) throw std::runtime_error("cannot load " + path + ": " + dlerror());
    entry = reinterpret_cast<AEffect* (*)(audioMasterCallback)>(dlsym(handle, "VSTPluginMain"));
    if (!entry) {
        // The destructor does not run when the constructor throws, so the handle is released here.
        dlclose(handle);
        throw std::runtime_error(path + " exports no VSTPluginMain");
    }
}

Library::~Library() { dlclose(handle); }

void HostClock::publish() {
    // At 44100 Hz and 120 BPM, sample 110250 is 2.5 s, which is beat 5; the bar then starts at
    // beat 4.
    const double beats = samplePos / sampleRate * (tempo / 60.0);
    info = VstTimeInfo{};
    info.samplePos = samplePos;
    info.sampleRate = sampleRate;
    info.ppqPos = beats;
    info.tempo = tempo;
    info.barStartPos = std::isfinite(beats) ? 4.0 * std::floor(beats / 4.0) : beats;
    info.timeSigNumerator = 4;
    info.timeSigDenominator = 4;
    info.flags = kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid |
                 (playing ? kVstTransportPlaying : 0);
}

Instance::Instance(const Library& library, CallbackKind callback) {
    switch (callback) {
        case CallbackKind::Answering:
            effect = library.callEntry(&answeringCallback);
            break;
        case CallbackKind::Null:
            effect = library.callEntry(nullptr);
            break;
        case CallbackKind::Refusing:
            effect = library.callEntry(&refusingCallback);
            break;
    }
    if (!effect) throw std::runtime_error("VSTPluginMain returned no effect");
    if (effect->magic != kEffectMagic) throw std::runtime_error("the effect record has a wrong magic");
    enrol(effect, this);
}

Instance::~Instance() { close(); }

intptr_t Instance::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

void Instance::process(float** inputs, float** outputs, int32_t frames) {
    clock.publish();
    effect->processReplacing(effect, inputs, outputs, frames);
    if (frames > 0) clock.samplePos += frames;
}

void Instance::start(float sampleRate, int32_t blockSize) {
    dispatch(effSetSampleRate, 0, 0, nullptr, sampleRate);
    dispatch(effSetBlockSize, 0, blockSize);
    dispatch(effMainsChanged, 0, 1);
    // The plug-in is sent the rate as given, even 0 or NaN; the clock falls back to 44100 for
    // those, so that publish() has a usable divisor.
    clock.sampleRate = sampleRate > 0.0f && sampleRate < 1e7f ? sampleRate : 44100.0;
    clock.samplePos = 0.0;
}

void Instance::restart() {
    dispatch(effMainsChanged, 0, 0);
    dispatch(effMainsChanged, 0, 1);
    clock.samplePos = 0.0;
}

void Instance::settle() {
    // Input and output share their buffers, so the effect processes in place. The arrays serve at
    // most two channels a side, and start() must have announced a block size of at least 64.
    float left[64] = {}, right[64] = {};
    float* inputs[2] = {left, right};
    float* outputs[2] = {left, right};
    process(inputs, outputs, 64);
    restart();
}

void Instance::close() {
    if (!effect) return;
    AEffect* closing = effect;
    // Cleared before the call, so that a second close(), such as the destructor's after an
    // explicit one, does nothing.
    effect = nullptr;
    withdraw(closing);
    closing->dispatcher(closing, effClose, 0, 0, nullptr, 0.0f);
}

long Instance::strayRequests() { return gStray.load(); }

}  // namespace validate
