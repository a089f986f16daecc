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
#include "engine/Vesperine.h"
#include "engine/VibratoVoicing.h"

namespace vok {

void Vesperine::processCell(int32_t cell, float* left, float* right, const float* amountRamp,
                            int32_t frames) {
    static_assert(kMaxCallFrames == kSubBlockFrames, "a call is at most one sub-block");
    if (cell < 0 || cell >= kCellCount || frames < 1 || frames > kMaxCallFrames) return;
    // The echo time and the feedback hold for the whole call.
    CallContext context{targetDelay(),  feedbackFactor(),  sampleRate,
                        beatsPerSample, blockBeatPosition, &randomState};
    CellState& state = cells[cell];
    switch (cell) {
        case kClean:
            runEchoFrame<CleanVoicing>(state, context, left, right, amountRamp, frames);
            break;
        case kPingPong:
            runEchoFrame<PingPongVoicing>(state, context, left, right, amountRamp, frames);
            break;
        case kTape:
            runEchoFrame<TapeVoicing>(state, context, left, right, amountRamp, frames);
            break;
        case kLofi:
            runEchoFrame<LofiVoicing>(state, context, left, right, amountRamp, frames);
            break;
        case kDark:
            runEchoFrame<DarkVoicing>(state, context, left, right, amountRamp, frames);
            break;
        case kFilterSweep:
            runEchoFrame<FilterSweepVoicing>(state, context, left, right, amountRamp, frames);
            break;
        case kPitchUp:
            runEchoFrame<PitchUpVoicing>(state, context, left, right, amountRamp, frames);
            break;
        case kPitchDown:
            runEchoFrame<PitchDownVoicing>(state, context, left, right, amountRamp, frames);
            break;
        case kReverse:
            runEchoFrame<ReverseVoicing>(state, context, left, right, amountRamp, frames);
            break;
        case kDistort:
            runEchoFrame<DistortVoicing>(state, context, left, right, amountRamp, frames);
            break;
        case kRota:
            runEchoFrame<RotaVoicing>(state, context, left, right, amountRamp, frames);
            break;
        case kVibrato:
            runEchoFrame<VibratoVoicing>(state, context, left, right, amountRamp, frames);
            break;
        case kSplit:
            runEchoFrame<SplitVoicing>(state, context, left, right, amountRamp, frames);
            break;
        case kDucked:
            runEchoFrame<DuckedVoicing>(state, context, left, right, amountRamp, frames);
            break;
        case kGlitch:
            runEchoFrame<GlitchVoicing>(state, context, left, right, amountRamp, frames);
            break;
        case kGhost:
            runEchoFrame<GhostVoicing>(state, context, left, right, amountRamp, frames);
            break;
    }
}

}  // namespace vok
