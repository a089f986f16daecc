// Power-of-two ring buffer with linear-interpolated reads. After a reset it
// fills again from slot 0, and until it has been written all the way round,
// the slots not yet written read as silence whatever they still hold: a reset
// costs the same after a second as after an hour, and sounds exactly like
// clearing the whole line.
#pragma once

#include <cstdint>

#include "engine/ExactFloor.h"
#include "engine/ZeroedBuffer.h"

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

// The interpolated read of a tap (DelayTap, FillingTap) at `delay` behind its
// write position. Delays stay far below 2^31 samples, so the floor is exact.
template <class Tap>
float readTap(const Tap& tap, float delay) {
    const float p = static_cast<float>(tap.writeIndex) - delay;
    const int32_t i = floorToInt(p);
    const float f = p - static_cast<float>(i);
    const float s0 = tap.sample(static_cast<uint32_t>(i & tap.mask));
    const float s1 = tap.sample(static_cast<uint32_t>((i + 1) & tap.mask));
    return s0 + (s1 - s0) * f;
}

inline float DelayLine::read(float delay) const { return readTap(*this, delay); }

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

}  // namespace vok
