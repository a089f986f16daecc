// Host-side loader shared by the tools and benchmarks: opens a VST 2.4
// library exactly as a host does (dlopen, VSTPluginMain, magic check) and
// wraps the calls a host makes on the effect record.
#pragma once

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "host/ElfMachine.h"
#include "vst2/vst24.h"

namespace vhost {

// Why a library could not be used as a plug-in; the text names the file.
struct PluginError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Time information the host hands out on audioMasterGetTime.
struct HostClock {
    VstTimeInfo info{};
    bool enabled = true;

    // A playing transport in 4/4 at a fixed tempo, positioned at frame 0.
    void play(double sampleRate, double tempo) {
        info = VstTimeInfo{};
        info.sampleRate = sampleRate;
        info.tempo = tempo;
        info.timeSigNumerator = 4;
        info.timeSigDenominator = 4;
        info.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid | kVstBarsValid |
                     kVstTimeSigValid;
        moveTo(0.0);
    }
    // The position of the first frame of the next block; ppqPos follows from the tempo.
    void moveTo(double frame) {
        info.samplePos = frame;
        info.ppqPos = frame * info.tempo / (60.0 * info.sampleRate);
        info.barStartPos = std::floor(info.ppqPos / 4.0) * 4.0;
    }
};

inline HostClock& hostClock() {
    static HostClock clock;
    return clock;
}

inline intptr_t hostCallback(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    if (opcode == audioMasterVersion) return kVstVersion;
    if (opcode == audioMasterGetTime && hostClock().enabled)
        return reinterpret_cast<intptr_t>(&hostClock().info);
    return 0;
}

class LoadedPlugin {
public:
    explicit LoadedPlugin(const std::string& path) {
        struct stat st {};
        if (stat(path.c_str(), &st) != 0)
            throw PluginError("cannot open plug-in '" + path + "': " + std::strerror(errno));
        if (S_ISDIR(st.st_mode)) throw PluginError("plug-in '" + path + "' is a directory");
        // A name without a slash would make dlopen search the system's library path.
        const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
        library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const std::string reason = dlerror();
            const std::string machine = foreignMachine(path);
            if (!machine.empty())
                throw PluginError("cannot load plug-in '" + path + "': it is built for " + machine +
                                  ", and this computer runs " + thisMachineName() +
                                  "; use the library built for this processor");
            throw PluginError("cannot load plug-in '" + path + "': " + reason);
        }
        using Entry = AEffect* (*)(audioMasterCallback);
        auto entry = reinterpret_cast<Entry>(dlsym(library, "VSTPluginMain"));
        if (!entry)
            fail("'" + path + "' is not a VST 2.4 plug-in: it exports no VSTPluginMain");
        effect = entry(&hostCallback);
        if (!effect) fail("'" + path + "' created no effect: VSTPluginMain returned null");
        if (effect->magic != kEffectMagic) {
            char found[16];
            std::snprintf(found, sizeof found, "0x%08X", static_cast<uint32_t>(effect->magic));
            effect = nullptr;
            fail("'" + path + "' is not a VST 2.4 plug-in: its effect record has the wrong magic " +
                 found + " (expected 0x56737450, \"VstP\")");
        }
        if (!effect->dispatcher || !effect->setParameter || !effect->getParameter) {
            effect = nullptr;
            fail("'" + path + "' returned an effect record without its entry functions");
        }
    }
    ~LoadedPlugin() {
        dispatch(effClose);
        dlclose(library);
    }
    LoadedPlugin(const LoadedPlugin&) = delete;
    LoadedPlugin& operator=(const LoadedPlugin&) = delete;

    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f) {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    void setParameter(int32_t index, float value) { effect->setParameter(effect, index, value); }
    float getParameter(int32_t index) { return effect->getParameter(effect, index); }
    void process(float** in, float** out, int32_t frames) {
        effect->processReplacing(effect, in, out, frames);
    }
    void start(float rate, int32_t block) {
        dispatch(effSetSampleRate, 0, 0, nullptr, rate);
        dispatch(effSetBlockSize, 0, block);
        dispatch(effMainsChanged, 0, 1);
    }
    bool canProcessReplacing() const { return effect->processReplacing != nullptr; }

    AEffect* effect = nullptr;

private:
    // A record that failed the checks is never used again, not even for effClose.
    [[noreturn]] void fail(const std::string& message) {
        dlclose(library);
        throw PluginError(message);
    }

    void* library = nullptr;
};

}  // namespace vhost
