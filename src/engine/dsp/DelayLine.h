// Power-of-two ring buffer with linear-interpolated reads. After a reset it
// fills again from slot 0, and until it has been written all the way round,
// the slots not yet written read as silence whatever they still hold: a reset
// costs the same after a second as after an hour, and sounds exactly like
// clearing the whole line.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/dsp/ZeroedBuffer.h"
#include "engine/lanes/ExactFloor.h"
#include "engine/lanes/SampleLanes.h"

namespace vok {

struct DelayLine {
    ZeroedBuffer buffer;
    int32_t mask = 0;
    int32_t writeIndex = 0;
    // Slots written since the last reset, capped at the size. Writes start at
    // slot 0 after a reset, so until the line is full these are the slots
    // [0, dirty), and the write position equals this count.
    int32_t dirty = 0;

    void allocate(int32_t size) {
        buffer.allocate(static_cast<size_t>(size));
        mask = size - 1;
        writeIndex = 0;
        dirty = 0;
    }

    void clear() {
        dirty = 0;
        writeIndex = 0;
    }

    bool full() const { return dirty == mask + 1; }

    // Reads of the record itself (a voicing's stages run on the record or on
    // the working copies of a call).
    float sample(uint32_t slot) const {
        return slot < static_cast<uint32_t>(dirty) ? buffer[slot] : 0.0f;
    }
    float read(float delay) const;

    // Called once per processing call with the number of frames written.
    void noteWritten(int32_t frames) {
        const int32_t size = mask + 1;
        dirty = (dirty > size - frames) ? size : dirty + frames;
    }
};

// The linear interpolation between two neighbouring slots.
template <class T, class F>
[[gnu::always_inline]] inline T interpolated(T s0, T s1, F fraction) {
    return s0 + (s1 - s0) * fraction;
}

// The interpolated read at `delay` behind `writeIndex`, of one tap (float:
// a DelayLine, DelayTap or FillingTap) or of a left and a right tap as the
// lanes of T (TapPair). Delays stay far below 2^31 samples, so the floor is
// exact.
template <class T, class Taps>
[[gnu::always_inline]] inline T readTaps(const Taps& taps, int32_t writeIndex, T delay) {
    const T p = static_cast<float>(writeIndex) - delay;
    const auto i = floorToInt(p);
    const T f = p - asFloat(i);
    return interpolated<T>(taps.sample(i & taps.mask), taps.sample((i + 1) & taps.mask), f);
}

template <class Tap>
inline float readTap(const Tap& tap, float delay) {
    return readTaps(tap, tap.writeIndex, delay);
}

inline float DelayLine::read(float delay) const { return readTap(*this, delay); }

// Where a call's reads at a delay that stands still begin: frame k reads at
// float(first + k) - delay, where `first` is the write position of the call's
// first frame. While the write position does not wrap during the call and all
// these positions lie in one binade of one sign, adding an integer to a
// position is exact there (its spacing divides 1), so frame k's position is
// the first one's moved on by k slots with the same fraction: one floor
// serves the call, and the reads are readTaps' frame by frame, sample for
// sample. `valid` is false where the condition does not hold.
struct SteadyRun {
    bool valid;
    int32_t start;  // the first frame's earlier slot, masked
    float fraction;
};

inline SteadyRun steadyRun(int32_t mask, int32_t first, float delay, int32_t frames) {
    const int32_t last = first + frames - 1;
    const float p = static_cast<float>(first) - delay;
    const float q = static_cast<float>(last) - delay;
    uint32_t pBits, qBits;
    std::memcpy(&pBits, &p, sizeof pBits);
    std::memcpy(&qBits, &q, sizeof qBits);
    if (last > mask || (pBits >> 23) != (qBits >> 23)) return {false, 0, 0.0f};
    const int32_t i = floorToInt(p);
    return {true, i & mask, p - static_cast<float>(i)};
}

// The reads of a left and a right line for a whole call, each at its own
// delay that stands still, into `out` as left, right, left, ... (the layout of
// an array of frame pairs). Returns false, reading nothing, when a line's
// reads are not one steady run.
inline bool readSteady(const float* __restrict left, const float* __restrict right, int32_t mask,
                       int32_t first, float delayLeft, float delayRight, int32_t frames,
                       float* __restrict out) {
    const SteadyRun l = steadyRun(mask, first, delayLeft, frames);
    const SteadyRun r = steadyRun(mask, first, delayRight, frames);
    if (!l.valid || !r.valid) return false;
    if (l.start + frames <= mask && r.start + frames <= mask) {
        const float* a = left + l.start;
        const float* b = right + r.start;
        for (int32_t k = 0; k < frames; ++k) {
            out[2 * k] = interpolated(a[k], a[k + 1], l.fraction);
            out[2 * k + 1] = interpolated(b[k], b[k + 1], r.fraction);
        }
    } else {
        for (int32_t k = 0; k < frames; ++k) {
            out[2 * k] = interpolated(left[(l.start + k) & mask], left[(l.start + k + 1) & mask],
                                      l.fraction);
            out[2 * k + 1] = interpolated(right[(r.start + k) & mask],
                                          right[(r.start + k + 1) & mask], r.fraction);
        }
    }
    return true;
}

// A full line's buffer, mask and write position, held in locals while a cell
// processes a call (FrameState.h).
struct DelayTap {
    float* buffer;
    int32_t mask;
    int32_t writeIndex;

    static DelayTap of(DelayLine& line, int32_t mask, int32_t writeIndex) {
        return {line.buffer.data(), mask, writeIndex};
    }

    float sample(uint32_t slot) const { return buffer[slot]; }
    float read(float delay) const { return readTap(*this, delay); }

    void write(float x) {
        buffer[static_cast<uint32_t>(writeIndex)] = x;
        writeIndex = (writeIndex + 1) & mask;
    }
};

// The same for a line that is not yet full: slots from `written` on read as
// 0. The writes go on from slot `written`, so the count follows them (beyond
// the size once the line fills during a call, when every slot counts).
struct FillingTap {
    float* buffer;
    int32_t mask;
    int32_t writeIndex;
    int32_t written;

    static FillingTap of(DelayLine& line, int32_t mask, int32_t writeIndex) {
        return {line.buffer.data(), mask, writeIndex, line.dirty};
    }

    float sample(uint32_t slot) const {
        return slot < static_cast<uint32_t>(written) ? buffer[slot] : 0.0f;
    }
    float read(float delay) const { return readTap(*this, delay); }

    void write(float x) {
        buffer[static_cast<uint32_t>(writeIndex)] = x;
        writeIndex = (writeIndex + 1) & mask;
        ++written;
    }
};

// The left and the right line's taps, which share size and write position.
template <class Tap>
struct TapPair {
    const Tap& left;
    const Tap& right;
    int32_t mask;

    template <class Slots>
    typename PairOfSlots<Slots>::type sample(Slots slots) const {
        using T = typename PairOfSlots<Slots>::type;
        return T{left.sample(static_cast<uint32_t>(slots[0])),
                 right.sample(static_cast<uint32_t>(slots[1]))};
    }
};

template <class Tap>
TapPair<Tap> tapPair(const Tap& left, const Tap& right) {
    return {left, right, left.mask};
}

}  // namespace vok
