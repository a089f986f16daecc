// Lofi: band-passed echoes held for three frames and quantised to 1/48 steps,
// with a feedback that climbs toward 0.95 frame by frame within each call.
#pragma once

#include <algorithm>

#include "engine/voicings/Voicing.h"

namespace vok {

struct LofiVoicing : DefaultVoicing {
    static constexpr unsigned records = kUsesCrush;

    template <class T, class Cell>
    static T wet(Cell& cell, StereoFilters<T>& filters, CallContext& ctx, T delayed) {
        const T held = cell.crush.advance(filters.a.step(delayed));
        // Raised here so that this frame's feedback step already uses it.
        ctx.feedback = std::min(1.15f * ctx.feedback, 0.95f);
        return held;
    }
};

}  // namespace vok
