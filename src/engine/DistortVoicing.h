// Distort: high-passed echoes saturated to at most 0.5, then low-passed.
#pragma once

#include "engine/Voicing.h"
#include "grid/TanhApprox.h"

namespace vok {

struct DistortVoicing : DefaultVoicing {
    static void wet(CellState& cell, CallContext&, float J, float Dr, float& wetL, float& wetR) {
        const float sL = 0.5f * tanhApprox(3.0f * cell.filterALeft.step(J));
        const float sR = 0.5f * tanhApprox(3.0f * cell.filterARight.step(Dr));
        wetL = cell.filterBLeft.step(sL);
        wetR = cell.filterBRight.step(sR);
    }
};

}  // namespace vok
