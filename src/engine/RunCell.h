// The voicing of each cell number, run on one frame type: the switch that
// every build of the cells' processing shares.
#pragma once

#include <cstdint>

#include "engine/EchoFrame.h"
#include "engine/voicings/BasicVoicings.h"
#include "engine/voicings/DarkVoicing.h"
#include "engine/voicings/DistortVoicing.h"
#include "engine/voicings/DuckedVoicing.h"
#include "engine/voicings/FilterSweepVoicing.h"
#include "engine/voicings/GhostVoicing.h"
#include "engine/voicings/GlitchVoicing.h"
#include "engine/voicings/LofiVoicing.h"
#include "engine/voicings/PitchShiftVoicing.h"
#include "engine/voicings/ReverseVoicing.h"
#include "engine/voicings/RotaVoicing.h"
#include "engine/voicings/TapeVoicing.h"
#include "engine/voicings/VibratoVoicing.h"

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
