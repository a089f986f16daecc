// Distort: high-passed echoes saturated to at most 0.5, then low-passed.
#pragma once

#include "engine/Voicing.h"
#include "grid/TanhApprox.h"

namespace vok {

// Filter A, the tanh curve and filter B run in series, per channel or on a stereo pair.
struct DistortVoicing : DefaultVoicing {
    // Without this flag FrameState neither loads filterB nor writes its states back.
    static constexpr unsigned records = kUsesFilterB;

    template <class Cell>
    static void wet(Cell& cell, CallContext&, float J, float Dr, float& wetL, float& wetR) {
        // Quiet echoes gain about 1.5 times: 0.1 becomes roughly 0.146.
        const float sL = 0.5f * tanhApprox(3.0f * cell.filterALeft.step(J));
        const float sR = 0.5f * tanhApprox(3.0f * cell.filterARight.step(Dr));
        wetL = cell.filterBLeft.step(sL);
        wetR = cell.filterBRight.step(sR);
    }
    template <class Cell>
    static Pair wetPair(Cell&, StereoFilters& filters, CallContext&, Pair delayed) {
        // Same order as wet, both lanes together.
        return filters.b.step(0.5f * tanhApproxPair(3.0f * filters.a.step(delayed)));
    }
};

}  // namespace vok
