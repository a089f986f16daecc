// Ghost: each repeat is smeared by four allpass stages per channel, then
// gently low-passed; the smeared signal feeds back, so every pass is more
// diffuse.
#pragma once

#include "engine/Voicing.h"

namespace vok {

struct GhostVoicing : DefaultVoicing {
    static constexpr int kStages = 4;

    static void wet(CellState& cell, CallContext&, float J, float Dr, float& wetL, float& wetR) {
        float left = J;
        float right = Dr;
        for (int s = 0; s < kStages; ++s) left = cell.diffuser[s].step(left);
        for (int s = 0; s < kStages; ++s) right = cell.diffuser[kStages + s].step(right);
        wetL = cell.filterALeft.step(left);
        wetR = cell.filterARight.step(right);
    }
};

}  // namespace vok
