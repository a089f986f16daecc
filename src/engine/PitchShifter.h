// Two-tap crossfading pitch shifter over a short power-of-two history.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/ParabolicSine.h"
#include "engine/ZeroedBuffer.h"

namespace vok {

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

    // Writes one input pair and reads it back through two taps half a window
    // apart whose delays change by `oneMinusRatio` samples per frame, so each
    // tap plays at the ratio's speed; a tap's gain is 0 where its delay wraps.
    void step(float inLeft, float inRight, float oneMinusRatio, float& outLeft, float& outRight) {
        const int32_t mask = size - 1;
        const int32_t w = writeIndex;
        bufferLeft[static_cast<size_t>(w)] = inLeft;
        bufferRight[static_cast<size_t>(w)] = inRight;
        phase = phase + oneMinusRatio / window;
        phase = phase - std::floor(phase);
        const float phaseA = phase;
        float phaseB = phaseA + 0.5f;
        if (phaseB >= 1.0f) phaseB = phaseB - 1.0f;
        writeIndex = (w + 1) & mask;
        const float posA = tapPosition(w, phaseA);
        const float posB = tapPosition(w, phaseB);
        const float gainA = parabolicSine(0.5f * phaseA);
        const float gainB = parabolicSine(0.5f * phaseB);
        outLeft = gainA * tap(bufferLeft, posA, mask) + gainB * tap(bufferLeft, posB, mask);
        outRight = gainA * tap(bufferRight, posA, mask) + gainB * tap(bufferRight, posB, mask);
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

private:
    // Between 2 and window + 2 samples behind the slot just written.
    float tapPosition(int32_t written, float tapPhase) const {
        const float position = static_cast<float>(written) - (tapPhase * window + 2.0f);
        return position < 0.0f ? position + static_cast<float>(size) : position;
    }

    static float tap(const ZeroedBuffer& buffer, float position, int32_t mask) {
        const int32_t i = static_cast<int32_t>(position);
        const float f = position - static_cast<float>(i);
        const float s0 = buffer[static_cast<uint32_t>(i & mask)];
        const float s1 = buffer[static_cast<uint32_t>((i + 1) & mask)];
        return s0 + (s1 - s0) * f;
    }
};

}  // namespace vok
