// Dark: a band-limited echo, low-passed by pair A, then high-passed by pair B.
#pragma once

#include "engine/Voicing.h"

namespace vok {

struct DarkVoicing : DefaultVoicing {
    static void wet(CellState& cell, CallContext&, float J, float Dr, float& wetL, float& wetR) {
        wetL = cell.filterBLeft.step(cell.filterALeft.step(J));
        wetR = cell.filterBRight.step(cell.filterARight.step(Dr));
    }
};

}  // namespace vok
