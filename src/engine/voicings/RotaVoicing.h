// Rota: the echoes summed to mono and panned left-right-left once every two
// beats, locked to the grid's beat position.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/dsp/ParabolicSine.h"
#include "engine/voicings/Voicing.h"

namespace vok {

struct RotaVoicing : DefaultVoicing {
    static constexpr bool framePrepared = true;

    // The pan of frame i depends on the beat position alone: the gains of the
    // left and the right channel, before the factor 1.4.
    template <class T, class Cell>
    static T prepareFrame(Cell&, CallContext& ctx, int32_t frame, T) {
        const double cycles = 0.5 * (ctx.beatsPerSample * frame + ctx.blockBeatPosition);
        const float phase = static_cast<float>(cycles - std::floor(cycles));
        const float v = parabolicSine(phase);
        // 0 is fully left, 0.25 fully right (v is within -1..1).
        const float pan = (v + 1.0f) * 0.125f;
        return T{parabolicSineOfUnitPhase(pan + 0.25f), parabolicSineOfUnitPhase(pan)};
    }
    template <class T>
    static T outputPrepared(T wet, T gains) {
        const float m = 0.5f * (wet[0] + wet[1]);
        return m * gains * 1.4f;
    }
};

}  // namespace vok
