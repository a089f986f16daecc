// Vibrato: both read points swing 0..320 samples behind the echo time with a
// 5 Hz LFO, the right channel a quarter cycle ahead.
#pragma once

#include <cstdint>

#include "engine/dsp/ParabolicSine.h"
#include "engine/voicings/Voicing.h"

namespace vok {

struct VibratoVoicing : DefaultVoicing {
    static constexpr bool positionsMove = true;

    template <class T, class Cell>
    static T positions(Cell& cell, CallContext& context, float P, int32_t) {
        float phase = cell.lfoPhase + 5.0f / context.sampleRate;
        if (phase >= 1.0f) phase -= 1.0f;
        cell.lfoPhase = phase;
        // The phase stays within 0..1; a quarter cycle on, it may not.
        return T{P + 160.0f * (1.0f + parabolicSineOfUnitPhase(phase)),
                 P + 160.0f + 160.0f * parabolicSine(phase + 0.25f)};
    }
};

}  // namespace vok
