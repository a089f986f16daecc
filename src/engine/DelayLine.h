// Power-of-two ring buffer with linear-interpolated reads. It remembers how
// many slots have been written since it was last cleared, so clearing costs
// what was written, not the size of the line.
#pragma once

#include <cstdint>

#include "engine/ExactFloor.h"
#include "engine/ZeroedBuffer.h"

namespace vok {

// The read and the write of a ring, shared by the line and its working copy.
// Delays stay far below 2^31 samples, so the floor is exact.
inline float readRing(const float* buffer, int32_t mask, int32_t writeIndex, float delay) {
    const float p = static_cast<float>(writeIndex) - delay;
    const int32_t i = floorToInt(p);
    const float f = p - static_cast<float>(i);
    const float s0 = buffer[static_cast<uint32_t>(i & mask)];
    const float s1 = buffer[static_cast<uint32_t>((i + 1) & mask)];
    return s0 + (s1 - s0) * f;
}

// A line's buffer, mask and write position, held in locals while a cell
// processes a call (FrameState.h).
struct DelayTap {
    float* buffer;
    int32_t mask;
    int32_t writeIndex;

    float read(float delay) const { return readRing(buffer, mask, writeIndex, delay); }

    void write(float x) {
        buffer[static_cast<uint32_t>(writeIndex)] = x;
        writeIndex = (writeIndex + 1) & mask;
    }
};

struct DelayLine {
    ZeroedBuffer buffer;
    int32_t mask = 0;
    int32_t writeIndex = 0;
    // Slots [0, dirty) may hold non-zero samples; writes since the last clear
    // start at slot 0, so this is the count written, capped at the size.
    int32_t dirty = 0;

    void allocate(int32_t size) {
        buffer.allocate(static_cast<size_t>(size));
        mask = size - 1;
        writeIndex = 0;
        dirty = 0;
    }

    void clear() {
        buffer.clear(0, static_cast<size_t>(dirty));
        dirty = 0;
        writeIndex = 0;
    }

    float read(float delay) const { return readRing(buffer.data(), mask, writeIndex, delay); }

    void write(float x) {
        buffer[static_cast<uint32_t>(writeIndex)] = x;
        writeIndex = (writeIndex + 1) & mask;
    }

    // Called once per processing call with the number of frames written.
    void noteWritten(int32_t frames) {
        const int32_t size = mask + 1;
        dirty = (dirty > size - frames) ? size : dirty + frames;
    }
};

}  // namespace vok
