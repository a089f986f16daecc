// Lofi: band-passed echoes held for three frames and quantised to 1/48 steps,
// with a feedback that climbs toward 0.95 frame by frame within each call.
#pragma once

#include <algorithm>

#include "engine/Voicing.h"

namespace vok {

struct LofiVoicing : DefaultVoicing {
    static constexpr unsigned records = kUsesCrush;

    template <class Cell>
    static void wet(Cell& cell, CallContext& ctx, float J, float Dr, float& wetL, float& wetR) {
        const float yL = cell.filterALeft.step(J);
        const float yR = cell.filterARight.step(Dr);
        cell.crush.advance(yL, yR);
        wetL = cell.crush.heldLeft;
        wetR = cell.crush.heldRight;
        // Raised here so that this frame's feedback step already uses it.
        ctx.feedback = std::min(1.15f * ctx.feedback, 0.95f);
    }
    template <class Cell>
    static Pair wetPair(Cell& cell, StereoFilters& filters, CallContext& ctx, Pair delayed) {
        const Pair y = filters.a.step(delayed);
        cell.crush.advance(y[0], y[1]);
        ctx.feedback = std::min(1.15f * ctx.feedback, 0.95f);
        return pairOf(cell.crush.heldLeft, cell.crush.heldRight);
    }
};

}  // namespace vok
