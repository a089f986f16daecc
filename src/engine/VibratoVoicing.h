// Vibrato: both read points swing 0..320 samples behind the echo time with a
// 5 Hz LFO, the right channel a quarter cycle ahead.
#pragma once

#include <cstdint>

#include "engine/ParabolicSine.h"
#include "engine/Voicing.h"

namespace vok {

struct VibratoVoicing : DefaultVoicing {
    static void read(CellState& cell, CallContext& context, float P, int32_t, float& J, float& Dr) {
        float phase = cell.lfoPhase + 5.0f / context.sampleRate;
        if (phase >= 1.0f) phase -= 1.0f;
        cell.lfoPhase = phase;
        J = cell.delayLeft.read(P + 160.0f * (1.0f + parabolicSine(phase)));
        Dr = cell.delayRight.read(P + 160.0f + 160.0f * parabolicSine(phase + 0.25f));
    }
};

}  // namespace vok
