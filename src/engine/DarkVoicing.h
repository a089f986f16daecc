// Dark: a band-limited echo, low-passed by pair A, then high-passed by pair B.
#pragma once

#include "engine/Voicing.h"

namespace vok {

struct DarkVoicing : DefaultVoicing {
    static constexpr unsigned records = kUsesFilterB;

    template <class Cell>
    static void wet(Cell& cell, CallContext&, float J, float Dr, float& wetL, float& wetR) {
        wetL = cell.filterBLeft.step(cell.filterALeft.step(J));
        wetR = cell.filterBRight.step(cell.filterARight.step(Dr));
    }
    template <class Cell>
    static Pair wetPair(Cell&, StereoFilters& filters, CallContext&, Pair delayed) {
        return filters.b.step(filters.a.step(delayed));
    }
};

}  // namespace vok
