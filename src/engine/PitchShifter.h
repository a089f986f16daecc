// Two-tap crossfading pitch shifter over a short power-of-two history.
#pragma once

#include <cstdint>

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
