// Working copies of one cell's state for one processing call. The frame loop
// runs on these locals instead of on the cell record: stores to the work
// buffers and delay lines could otherwise alias the record's fields, which
// forces every filter state, coefficient and position back to memory on every
// frame. The copies hold the same values as the record's fields and are
// written back after the last frame, so the arithmetic is unchanged.
#pragma once

#include <cstdint>

#include "engine/dsp/Allpass.h"
#include "engine/dsp/Biquad.h"
#include "engine/dsp/DelayLine.h"
#include "engine/dsp/EnvelopeFollower.h"
#include "engine/dsp/PitchShifter.h"
#include "engine/dsp/Reverser.h"
#include "engine/dsp/SampleHold.h"
#include "engine/dsp/StateVariableFilter.h"
#include "engine/voicings/CellState.h"

namespace vok {

// Field names as in CellState, so that the stages of a voicing run on either.
// Tap is DelayTap for full lines, FillingTap for lines filling after a reset.
template <unsigned Records, class Tap = DelayTap>
struct FrameState {
    Tap delayLeft, delayRight;
    Biquad filterALeft, filterARight;
    Biquad filterBLeft, filterBRight;
    StateVariableFilter sweepLeft, sweepRight;
    PitchTap pitch;
    ReverserTap reverser;
    SampleHold crush;
    EnvelopeFollower duck;
    AllpassTap diffuser[8];
    float currentDelay;
    float duckGain;
    float lfoPhase;
    int64_t glitchSlot;
    float glitchOffset;

    // Both lines of a cell have the same size and are written together, so
    // they share one mask and one write position; taking both from the left
    // line lets the compiler compute a read position once for both.
    [[gnu::always_inline]] explicit FrameState(CellState& cell)
        : delayLeft(Tap::of(cell.delayLeft, cell.delayLeft.mask, cell.delayLeft.writeIndex)),
          delayRight(Tap::of(cell.delayRight, cell.delayLeft.mask, cell.delayLeft.writeIndex)),
          filterALeft(cell.filterALeft),
          filterARight(cell.filterARight),
          currentDelay(cell.currentDelay),
          duckGain(cell.duckGain),
          lfoPhase(cell.lfoPhase),
          glitchSlot(cell.glitchSlot),
          glitchOffset(cell.glitchOffset) {
        if constexpr ((Records & kUsesFilterB) != 0) {
            filterBLeft = cell.filterBLeft;
            filterBRight = cell.filterBRight;
        }
        if constexpr ((Records & kUsesSweep) != 0) {
            sweepLeft = cell.sweepLeft;
            sweepRight = cell.sweepRight;
        }
        if constexpr ((Records & kUsesPitch) != 0) pitch = cell.pitch.tap();
        if constexpr ((Records & kUsesReverser) != 0) reverser = cell.reverser.tap();
        if constexpr ((Records & kUsesCrush) != 0) crush = cell.crush;
        if constexpr ((Records & kUsesDuck) != 0) duck = cell.duck;
        if constexpr ((Records & kUsesDiffuser) != 0) {
            for (int s = 0; s < 8; ++s) diffuser[s] = cell.diffuser[s].tap();
        }
    }

    [[gnu::always_inline]] void storeTo(CellState& cell) const {
        cell.delayLeft.writeIndex = delayLeft.writeIndex;
        cell.delayRight.writeIndex = delayRight.writeIndex;
        keepStates(cell.filterALeft, filterALeft);
        keepStates(cell.filterARight, filterARight);
        cell.currentDelay = currentDelay;
        cell.duckGain = duckGain;
        cell.lfoPhase = lfoPhase;
        cell.glitchSlot = glitchSlot;
        cell.glitchOffset = glitchOffset;
        if constexpr ((Records & kUsesFilterB) != 0) {
            keepStates(cell.filterBLeft, filterBLeft);
            keepStates(cell.filterBRight, filterBRight);
        }
        if constexpr ((Records & kUsesSweep) != 0) {
            cell.sweepLeft = sweepLeft;
            cell.sweepRight = sweepRight;
        }
        if constexpr ((Records & kUsesPitch) != 0) cell.pitch.keep(pitch);
        if constexpr ((Records & kUsesReverser) != 0) cell.reverser.keep(reverser);
        if constexpr ((Records & kUsesCrush) != 0) cell.crush = crush;
        if constexpr ((Records & kUsesDuck) != 0) cell.duck = duck;
        if constexpr ((Records & kUsesDiffuser) != 0) {
            for (int s = 0; s < 8; ++s) cell.diffuser[s].index = diffuser[s].index;
        }
    }

private:
    // Coefficients do not change while processing; only the states move.
    static void keepStates(Biquad& record, const Biquad& copy) {
        record.z1 = copy.z1;
        record.z2 = copy.z2;
    }
};

}  // namespace vok
