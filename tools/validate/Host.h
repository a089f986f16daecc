// The host side of the validator: a loaded VST 2.4 library and instances of its
// effect, driven only through VSTPluginMain and the effect record, with a host
// callback that answers the version and time requests and counts every call.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "vst2/vst24.h"

namespace validate {

// One dlopen of the library; closing it unloads the code when nothing else holds it.
class Library {
public:
    explicit Library(const std::string& path);
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // Calls the entry as a host does; the record is returned as it comes.
    AEffect* callEntry(audioMasterCallback callback) const { return entry(callback); }

private:
    void* handle = nullptr;
    AEffect* (*entry)(audioMasterCallback) = nullptr;
};

// The time information the host publishes for one instance, advanced by each block.
struct HostClock {
    bool answers = true;  // false: audioMasterGetTime is answered with null
    bool playing = true;
    double tempo = 120.0;
    double sampleRate = 44100.0;
    double samplePos = 0.0;
    VstTimeInfo info{};

    void publish();  // fills `info` for the next block
};

enum class CallbackKind { Answering, Null, Refusing };

class Instance {
public:
    explicit Instance(const Library& library, CallbackKind callback = CallbackKind::Answering);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f);
    void setParameter(int32_t index, float value) { effect->setParameter(effect, index, value); }
    float getParameter(int32_t index) { return effect->getParameter(effect, index); }

    // One host block: publishes the clock, calls processReplacing, advances the clock.
    void process(float** inputs, float** outputs, int32_t frames);

    // The usual start: sample rate, block size, resume; the clock restarts at 0.
    void start(float sampleRate, int32_t blockSize);
    // Suspend and resume, as at a transport start; the clock restarts at 0.
    void restart();
    // One block of silence, then a restart. An effect may take the host's tempo
    // into its state only at its first block, so that audio after the first reset
    // differs from audio after later ones; checks that compare renders settle
    // every instance first so that all renders meet the same state.
    void settle();
    // effClose; the record must not be used afterwards.
    void close();

    int numParams() const { return effect->numParams; }
    int numPrograms() const { return effect->numPrograms; }

    AEffect* effect = nullptr;
    HostClock clock;
    std::atomic<long> timeRequests{0};
    std::atomic<long> otherRequests{0};  // anything but audioMasterVersion and audioMasterGetTime

    // Calls that named an effect record the host does not know.
    static long strayRequests();
};

}  // namespace validate
