// What both fuzz targets share: the plug-in's entry linked in directly, a host
// callback with a time record the input may shape, and the checks that stop the
// fuzzer (a trap is a crash to libFuzzer) when an invariant breaks.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "vst2/vst24.h"

extern "C" AEffect* VSTPluginMain(audioMasterCallback hostCallback);

namespace fuzz {

// Reads an input front to back; past its end every read gives zeros, so that every
// input is a complete, valid sequence.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data(data), size(size) {}
    bool empty() const { return at >= size; }
    size_t remaining() const { return at < size ? size - at : 0; }
    uint8_t u8() { return at < size ? data[at++] : 0; }
    template <class T>
    T raw() {
        T value{};
        unsigned char bytes[sizeof(T)] = {};
        for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = u8();
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }
    // Up to `count` bytes, fewer at the end of the input.
    const uint8_t* take(size_t count, size_t& taken) {
        taken = count < remaining() ? count : remaining();
        const uint8_t* start = data + at;
        at += taken;
        return start;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

inline VstTimeInfo& timeInfo() {
    static VstTimeInfo info{};
    return info;
}

inline bool& timeAnswered() {
    static bool answered = true;
    return answered;
}

inline intptr_t hostCallback(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    if (opcode == audioMasterVersion) return kVstVersion;
    if (opcode == audioMasterGetTime && timeAnswered()) return reinterpret_cast<intptr_t>(&timeInfo());
    return 0;
}

inline void playAt120() {
    VstTimeInfo& info = timeInfo();
    info = VstTimeInfo{};
    info.sampleRate = 8000.0;
    info.tempo = 120.0;
    info.timeSigNumerator = 4;
    info.timeSigDenominator = 4;
    info.flags = kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid | kVstTimeSigValid;
    timeAnswered() = true;
}

// Every value the host can read lies within 0..1.
inline void requireValuesInRange(AEffect* effect) {
    for (int32_t i = 0; i < effect->numParams; ++i) {
        const float value = effect->getParameter(effect, i);
        if (!(value >= 0.0f && value <= 1.0f)) __builtin_trap();
    }
}

// Every output sample is finite, within ±1.0 and not subnormal.
inline void requireSoundOutput(const float* samples, int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) {
        const float x = samples[i];
        if (!std::isfinite(x) || std::fabs(x) > 1.0f || std::fpclassify(x) == FP_SUBNORMAL) __builtin_trap();
    }
}

}  // namespace fuzz
