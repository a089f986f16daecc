// Records the delayed signal in segments of one echo time and plays each
// segment backwards while the next is recorded.
#pragma once

#include <algorithm>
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

    // A new echo time restarts the recording; the half being written stays.
    void setSegment(int32_t length) {
        if (length != segmentLength) {
            segmentLength = length;
            position = 0;
            ready = false;
        }
    }

    // Records the delayed pair and returns, under 96-sample fades at both ends
    // of the segment, the previous segment backwards (or, until one whole
    // segment has been recorded, the delayed pair itself).
    void play(float delayedLeft, float delayedRight, float& outLeft, float& outRight) {
        const int32_t rev = segmentLength - 1 - position;
        const int32_t wi = writingSecondHalf ? position + halfSize : position;
        bufferLeft[static_cast<size_t>(wi)] = delayedLeft;
        bufferRight[static_cast<size_t>(wi)] = delayedRight;
        if (position >= dirty) dirty = position + 1;
        const float fade = std::min(static_cast<float>(std::min(rev, position)) / 96.0f, 1.0f);
        if (ready) {
            const int32_t ri = writingSecondHalf ? rev : rev + halfSize;
            outLeft = fade * bufferLeft[static_cast<size_t>(ri)];
            outRight = fade * bufferRight[static_cast<size_t>(ri)];
        } else {
            outLeft = fade * delayedLeft;
            outRight = fade * delayedRight;
        }
        position = position + 1;
        if (position == segmentLength) {
            position = 0;
            writingSecondHalf = !writingSecondHalf;
            ready = true;
        }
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
