// The voicing of each cell number, run on one frame type: the switch that
// every build of the cells' processing shares.
#pragma once

#include <cstdint>

#include "engine/BasicVoicings.h"
#include "engine/DarkVoicing.h"
#include "engine/DistortVoicing.h"
#include "engine/DuckedVoicing.h"
#include "engine/EchoFrame.h"
#include "engine/FilterSweepVoicing.h"
#include "engine/GhostVoicing.h"
#include "engine/GlitchVoicing.h"
#include "engine/LofiVoicing.h"
#include "engine/PitchShiftVoicing.h"
#include "engine/ReverseVoicing.h"
#include "engine/RotaVoicing.h"
#include "engine/TapeVoicing.h"
#include "engine/VibratoVoicing.h"

namespace vok {

template <class Frame>
void runCell(int32_t cell, CellState& state, CallContext& context, float* left, float* right,
             const float* ramp, int32_t frames) {
    switch (cell) {
        case kClean:
            runEchoFrame<CleanVoicing, Frame>(state, context, left, right, ramp, frames);
            break;
        case kPingPong:
            runEchoFrame<PingPongVoicing, Frame>(state, context, left, right, ramp, frames);
            break;
        case kTape:
            runEchoFrame<TapeVoicing, Frame>(state, context, left, right, ramp, frames);
            break;
        case kLofi:
            runEchoFrame<LofiVoicing, Frame>(state, context, left, right, ramp, frames);
            break;
        case kDark:
            runEchoFrame<DarkVoicing, Frame>(state, context, left, right, ramp, frames);
            break;
        case kFilterSweep:
            runEchoFrame<FilterSweepVoicing, Frame>(state, context, left, right, ramp, frames);
            break;
        case kPitchUp:
            runEchoFrame<PitchUpVoicing, Frame>(state, context, left, right, ramp, frames);
            break;
        case kPitchDown:
            runEchoFrame<PitchDownVoicing, Frame>(state, context, left, right, ramp, frames);
            break;
        case kReverse:
            runEchoFrame<ReverseVoicing, Frame>(state, context, left, right, ramp, frames);
            break;
        case kDistort:
            runEchoFrame<DistortVoicing, Frame>(state, context, left, right, ramp, frames);
            break;
        case kRota:
            runEchoFrame<RotaVoicing, Frame>(state, context, left, right, ramp, frames);
            break;
        case kVibrato:
            runEchoFrame<VibratoVoicing, Frame>(state, context, left, right, ramp, frames);
            break;
        case kSplit:
            runEchoFrame<SplitVoicing, Frame>(state, context, left, right, ramp, frames);
            break;
        case kDucked:
            runEchoFrame<DuckedVoicing, Frame>(state, context, left, right, ramp, frames);
            break;
        case kGlitch:
            runEchoFrame<GlitchVoicing, Frame>(state, context, left, right, ramp, frames);
            break;
        case kGhost:
            runEchoFrame<GhostVoicing, Frame>(state, context, left, right, ramp, frames);
            break;
    }
}

}  // namespace vok
