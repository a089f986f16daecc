// The echo frame that every cell runs, once per frame of a processing call:
// glide -> read -> wet -> feedback limit -> write -> output -> mix. The
// voicing supplies the stages it changes (Voicing.h); being a template
// argument, it costs no call and no branch per frame.
#pragma once

#include <cstdint>

#include "engine/CellState.h"
#include "engine/FeedbackLimit.h"
#include "engine/FlushTiny.h"
#include "engine/Voicing.h"

namespace vok {

// One-pole glide of the delay toward its target: about 1667 frames, so a new
// division slides the read point (bending the echoes' pitch) instead of
// jumping.
constexpr float kDelayGlide = 0.0006f;

// The dry signal drops by up to 30 % with the amount; the wet signal is
// added at a fixed level and follows the amount only through the send.
constexpr float kDryDuck = 0.3f;
constexpr float kWetLevel = 0.85f;

template <class Voicing>
void runEchoFrame(CellState& cell, CallContext& context, float* left, float* right,
                  const float* ramp, int32_t frames) {
    Voicing::beginCall(cell, context);
    for (int32_t i = 0; i < frames; ++i) {
        const float inL = left[i];
        const float inR = right[i];
        const float a = ramp[i];

        cell.currentDelay =
            cell.currentDelay + (context.targetDelay - cell.currentDelay) * kDelayGlide;
        const float P = cell.currentDelay;

        float J, Dr;
        Voicing::read(cell, context, P, i, J, Dr);

        float wetL, wetR;
        Voicing::wet(cell, context, J, Dr, wetL, wetR);

        const float fbL = feedbackLimit(wetL * context.feedback);
        const float fbR = feedbackLimit(wetR * context.feedback);

        float xL, xR;
        if constexpr (Voicing::crossFeed) {
            xL = flushTiny(0.5f * (inL * a + inR * a) + fbR);
            xR = flushTiny(fbL);
        } else {
            xL = flushTiny(inL * a + fbL);
            xR = flushTiny(inR * a + fbR);
        }
        cell.delayLeft.write(xL);
        cell.delayRight.write(xR);

        // After the write: what circulates has been taken already.
        Voicing::output(cell, context, i, inL, inR, J, Dr, wetL, wetR);

        const float g = 1.0f - kDryDuck * a;
        left[i] = inL * g + kWetLevel * wetL;
        right[i] = inR * g + kWetLevel * wetR;
    }
    cell.delayLeft.noteWritten(frames);
    cell.delayRight.noteWritten(frames);
    Voicing::endCall(cell, frames);
}

}  // namespace vok
