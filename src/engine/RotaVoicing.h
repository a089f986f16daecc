// Rota: the echoes summed to mono and panned left-right-left once every two
// beats, locked to the grid's beat position.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/ParabolicSine.h"
#include "engine/Voicing.h"

namespace vok {

struct RotaVoicing : DefaultVoicing {
    static void output(CellState&, CallContext& ctx, int32_t frame, float, float, float, float,
                       float& wetL, float& wetR) {
        const float m = 0.5f * (wetL + wetR);
        const double cycles = 0.5 * (ctx.beatsPerSample * frame + ctx.blockBeatPosition);
        const float phase = static_cast<float>(cycles - std::floor(cycles));
        const float v = parabolicSine(phase);
        // 0 is fully left, 0.25 fully right.
        const float pan = (v + 1.0f) * 0.125f;
        wetL = m * parabolicSine(pan + 0.25f) * 1.4f;
        wetR = m * parabolicSine(pan) * 1.4f;
    }
};

}  // namespace vok
