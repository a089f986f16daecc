// Records the delayed signal in segments of one echo time and plays each
// segment backwards while the next is recorded.
#pragma once

#include <cstdint>

#include "engine/ZeroedBuffer.h"

namespace vok {

struct Reverser {
    ZeroedBuffer bufferLeft, bufferRight;
    int32_t segmentLength = 1;
    int32_t position = 0;
    int32_t halfSize = 1;
    bool writingSecondHalf = false;
    bool ready = false;
    // Each half has been recorded in [0, dirty) at most since the last clear.
    int32_t dirty = 0;

    void allocate(int32_t half) {
        bufferLeft.allocate(2 * static_cast<size_t>(half));
        bufferRight.allocate(2 * static_cast<size_t>(half));
        halfSize = half;
        segmentLength = half;
        position = 0;
        dirty = 0;
    }

    void clear() {
        const size_t count = static_cast<size_t>(dirty);
        const size_t second = static_cast<size_t>(halfSize);
        bufferLeft.clear(0, count);
        bufferRight.clear(0, count);
        bufferLeft.clear(second, count);
        bufferRight.clear(second, count);
        dirty = 0;
        position = 0;
        writingSecondHalf = false;
        ready = false;
    }
};

}  // namespace vok
