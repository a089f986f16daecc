// One Schroeder allpass stage (gain 0.6) of the diffusing cell.
#pragma once

#include <cstdint>

#include "engine/dsp/ZeroedBuffer.h"
#include "engine/lanes/FlushTiny.h"

namespace vok {

// H(z) = (-0.6 + z^-L) / (1 - 0.6 z^-L) for a stage's length L, on one
// stage (float) or on a left and a right stage as the lanes of T.
template <class T, class Stages>
[[gnu::always_inline]] inline T allpassStep(Stages& stages, T x) {
    const T y = stages.template delayed<T>() - 0.6f * x;
    stages.store(flushTiny(x + 0.6f * y));
    stages.advance();
    return y;
}

// A stage's buffer and position, held in locals while a cell processes a call.
struct AllpassTap {
    float* buffer;
    int32_t index;
    int32_t length;

    template <class T>
    float delayed() const {
        return buffer[index];
    }
    void store(float x) { buffer[index] = x; }
    void advance() { index = (index + 1 >= length) ? 0 : index + 1; }

    float step(float x) { return allpassStep(*this, x); }
};

// A left and a right stage, each with its own length.
struct AllpassTapPair {
    AllpassTap& left;
    AllpassTap& right;

    template <class T>
    T delayed() const {
        return T{left.buffer[left.index], right.buffer[right.index]};
    }
    template <class T>
    void store(T x) {
        left.store(x[0]);
        right.store(x[1]);
    }
    void advance() {
        left.advance();
        right.advance();
    }
};

struct Allpass {
    ZeroedBuffer buffer;
    int32_t index = 0;
    int32_t length = 1;

    void allocate(int32_t size) {
        buffer.allocate(static_cast<size_t>(size));
        index = 0;
        length = size;
    }

    AllpassTap tap() { return {buffer.data(), index, length}; }

    float step(float x) {
        AllpassTap t = tap();
        const float y = t.step(x);
        index = t.index;
        return y;
    }

    // Zeroes what the stage wrote in `frames` frames since its last clear:
    // it steps once per frame from index 0, so the first min(frames, length)
    // slots, and a stage that never ran costs nothing.
    void clear(int32_t frames) {
        const size_t written = static_cast<size_t>(frames < 0 ? 0 : frames);
        buffer.clear(0, written < buffer.size() ? written : buffer.size());
        index = 0;
    }
};

}  // namespace vok
