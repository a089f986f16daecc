// Records the delayed signal in segments of one echo time and plays each
// segment backwards while the next is recorded.
#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/dsp/ZeroedBuffer.h"

namespace vok {

// The reverser's buffers and running values, held in locals while a cell
// processes a call (FrameState.h).
struct ReverserTap {
    float* bufferLeft;
    float* bufferRight;
    int32_t segmentLength;
    int32_t position;
    int32_t halfSize;
    bool writingSecondHalf;
    bool ready;
    int32_t dirty;
    int32_t dirtySecondHalf;

    // Records the delayed pair and returns, under 96-sample fades at both ends
    // of the segment, the previous segment backwards (or, until one whole
    // segment has been recorded, the delayed pair itself).
    void play(float delayedLeft, float delayedRight, float& outLeft, float& outRight) {
        const int32_t rev = segmentLength - 1 - position;
        const int32_t wi = writingSecondHalf ? position + halfSize : position;
        bufferLeft[wi] = delayedLeft;
        bufferRight[wi] = delayedRight;
        int32_t& written = writingSecondHalf ? dirtySecondHalf : dirty;
        if (position >= written) written = position + 1;
        const float fade = std::min(static_cast<float>(std::min(rev, position)) / 96.0f, 1.0f);
        if (ready) {
            const int32_t ri = writingSecondHalf ? rev : rev + halfSize;
            outLeft = fade * bufferLeft[ri];
            outRight = fade * bufferRight[ri];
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
};

struct Reverser {
    ZeroedBuffer bufferLeft, bufferRight;
    int32_t segmentLength = 1;
    int32_t position = 0;
    int32_t halfSize = 1;
    bool writingSecondHalf = false;
    bool ready = false;
    // The first half has been recorded in [0, dirty) at most since the last
    // clear, the second in [0, dirtySecondHalf) of its own: a segment longer
    // than the time since the clear has written one half only.
    int32_t dirty = 0;
    int32_t dirtySecondHalf = 0;

    void allocate(int32_t half) {
        bufferLeft.allocate(2 * static_cast<size_t>(half));
        bufferRight.allocate(2 * static_cast<size_t>(half));
        halfSize = half;
        segmentLength = half;
        position = 0;
        dirty = 0;
        dirtySecondHalf = 0;
    }

    // A new echo time restarts the recording; the half being written stays.
    void setSegment(int32_t length) {
        if (length != segmentLength) {
            segmentLength = length;
            position = 0;
            ready = false;
        }
    }

    ReverserTap tap() {
        return {bufferLeft.data(), bufferRight.data(), segmentLength, position, halfSize,
                writingSecondHalf, ready,              dirty,         dirtySecondHalf};
    }

    // Takes back the running values of a working copy.
    void keep(const ReverserTap& t) {
        position = t.position;
        writingSecondHalf = t.writingSecondHalf;
        ready = t.ready;
        dirty = t.dirty;
        dirtySecondHalf = t.dirtySecondHalf;
    }

    void play(float delayedLeft, float delayedRight, float& outLeft, float& outRight) {
        ReverserTap t = tap();
        t.play(delayedLeft, delayedRight, outLeft, outRight);
        keep(t);
    }

    void clear() {
        const size_t first = static_cast<size_t>(dirty);
        const size_t second = static_cast<size_t>(dirtySecondHalf);
        const size_t half = static_cast<size_t>(halfSize);
        bufferLeft.clear(0, first);
        bufferRight.clear(0, first);
        bufferLeft.clear(half, second);
        bufferRight.clear(half, second);
        dirty = 0;
        dirtySecondHalf = 0;
        position = 0;
        writingSecondHalf = false;
        ready = false;
    }
};

}  // namespace vok
