// Two-tap crossfading pitch shifter over a short power-of-two history.
#pragma once

#include <cstdint>

#include "engine/dsp/ParabolicSine.h"
#include "engine/dsp/ZeroedBuffer.h"

namespace vok {

// phase - floor(phase) for a phase within -1 <= phase < 2, where the floor is
// -1, 0 or 1: the same subtraction, chosen by comparisons instead of
// conversions (the phase is carried from frame to frame, so its latency
// counts). Within 0..1 the floor is a zero of the phase's sign, and
// subtracting it is adding +0. The shifter's phase steps by less than 0.002
// from 0..1.
inline float fractionOfNearPhase(float phase) {
    if (phase < 0.0f) return phase - -1.0f;
    if (phase >= 1.0f) return phase - 1.0f;
    return phase + 0.0f;
}

// The shifter's buffers and running values, held in locals while a cell
// processes a call (FrameState.h).
struct PitchTap {
    float* bufferLeft;
    float* bufferRight;
    int32_t writeIndex;
    int32_t size;
    float phase;
    float window;

    // Writes one input pair and reads it back through two taps half a window
    // apart whose delays change by `oneMinusRatio` samples per frame, so each
    // tap plays at the ratio's speed; a tap's gain is 0 where its delay wraps.
    // The phase stays within -1..2, so its floor is exact. The taps sit at the
    // same positions in both buffers, so each reads both channels (the lanes
    // of T).
    template <class T>
    [[gnu::always_inline]] T step(T in, float oneMinusRatio) {
        const Taps t = advance(in[0], in[1], oneMinusRatio);
        return t.gainA * tap<T>(t.posA, t.mask) + t.gainB * tap<T>(t.posB, t.mask);
    }

private:
    struct Taps {
        float posA, posB, gainA, gainB;
        int32_t mask;
    };

    // Records the input pair, moves the phase and returns where the two taps
    // read and how loud.
    [[gnu::always_inline]] Taps advance(float inLeft, float inRight, float oneMinusRatio) {
        const int32_t mask = size - 1;
        const int32_t w = writeIndex;
        bufferLeft[w] = inLeft;
        bufferRight[w] = inRight;
        phase = fractionOfNearPhase(phase + oneMinusRatio / window);
        const float phaseA = phase;
        float phaseB = phaseA + 0.5f;
        if (phaseB >= 1.0f) phaseB = phaseB - 1.0f;
        writeIndex = (w + 1) & mask;
        // Both tap phases lie within 0..1, their halves too.
        return {tapPosition(w, phaseA), tapPosition(w, phaseB),
                parabolicSineOfUnitPhase(0.5f * phaseA), parabolicSineOfUnitPhase(0.5f * phaseB),
                mask};
    }

    template <class T>
    T tap(float position, int32_t mask) const {
        const int32_t i = static_cast<int32_t>(position);
        const float f = position - static_cast<float>(i);
        const uint32_t at = static_cast<uint32_t>(i & mask);
        const uint32_t next = static_cast<uint32_t>((i + 1) & mask);
        const T s0{bufferLeft[at], bufferRight[at]};
        const T s1{bufferLeft[next], bufferRight[next]};
        return s0 + (s1 - s0) * f;
    }

    // Between 2 and window + 2 samples behind the slot just written.
    float tapPosition(int32_t written, float tapPhase) const {
        const float position = static_cast<float>(written) - (tapPhase * window + 2.0f);
        return position < 0.0f ? position + static_cast<float>(size) : position;
    }
};

struct PitchShifter {
    ZeroedBuffer bufferLeft, bufferRight;
    int32_t writeIndex = 0;
    int32_t size = 8192;
    float phase = 0.0f;
    float window = 2205.0f;
    // Slots written since the last clear, capped at the size; they end just
    // before writeIndex.
    int32_t dirty = 0;

    void allocate(float windowLength) {
        const int32_t needed = static_cast<int32_t>(4.5f * windowLength) + 8;
        int32_t n = 1;
        while (n < needed) n *= 2;
        bufferLeft.allocate(static_cast<size_t>(n));
        bufferRight.allocate(static_cast<size_t>(n));
        window = windowLength;
        size = n;
        writeIndex = 0;
        phase = 0.0f;
        dirty = 0;
    }

    PitchTap tap() {
        return {bufferLeft.data(), bufferRight.data(), writeIndex, size, phase, window};
    }

    // Takes back the running values of a working copy.
    void keep(const PitchTap& t) {
        writeIndex = t.writeIndex;
        phase = t.phase;
    }

    void clear() {
        const int32_t count = dirty;
        const int32_t start = (writeIndex - count) & (size - 1);
        const int32_t firstRun = (start + count <= size) ? count : size - start;
        bufferLeft.clear(static_cast<size_t>(start), static_cast<size_t>(firstRun));
        bufferRight.clear(static_cast<size_t>(start), static_cast<size_t>(firstRun));
        bufferLeft.clear(0, static_cast<size_t>(count - firstRun));
        bufferRight.clear(0, static_cast<size_t>(count - firstRun));
        dirty = 0;
        phase = 0.0f;
    }

    // Called once per processing call with the number of frames written.
    void noteWritten(int32_t frames) { dirty = (dirty > size - frames) ? size : dirty + frames; }
};

}  // namespace vok
