// Everything one cell owns: its two delay lines, two filter pairs and the
// records that only some voicings use (their buffers are allocated only for
// the cell that uses them).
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

namespace vok {

// The records a voicing uses besides the delay lines, pair A and the scalars,
// so that a call copies only those.
enum VoicingRecords : unsigned {
    kUsesFilterB = 1u << 0,
    kUsesSweep = 1u << 1,
    kUsesPitch = 1u << 2,
    kUsesReverser = 1u << 3,
    kUsesCrush = 1u << 4,
    kUsesDuck = 1u << 5,
    kUsesDiffuser = 1u << 6,
};

struct CellState {
    DelayLine delayLeft, delayRight;
    Biquad filterALeft, filterARight;
    Biquad filterBLeft, filterBRight;
    StateVariableFilter sweepLeft, sweepRight;
    PitchShifter pitch;
    Reverser reverser;
    SampleHold crush;
    EnvelopeFollower duck;
    Allpass diffuser[8];  // left stages 1-4, then right stages 1-4
    float currentDelay = 0.0f;
    float duckGain = 1.0f;
    float lfoPhase = 0.0f;
    int64_t glitchSlot = -1;
    float glitchOffset = 0.0f;
};

// Cell numbers, in the order of the grid's cell names.
enum Cell : int32_t {
    kClean = 0,
    kPingPong = 1,
    kTape = 2,
    kLofi = 3,
    kDark = 4,
    kFilterSweep = 5,
    kPitchUp = 6,
    kPitchDown = 7,
    kReverse = 8,
    kDistort = 9,
    kRota = 10,
    kVibrato = 11,
    kSplit = 12,
    kDucked = 13,
    kGlitch = 14,
    kGhost = 15,
};

}  // namespace vok
