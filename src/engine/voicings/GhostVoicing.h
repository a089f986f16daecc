// Ghost: each repeat is smeared by four allpass stages per channel, then
// gently low-passed; the smeared signal feeds back, so every pass is more
// diffuse.
#pragma once

#include "engine/dsp/Allpass.h"
#include "engine/voicings/Voicing.h"

namespace vok {

struct GhostVoicing : DefaultVoicing {
    static constexpr unsigned records = kUsesDiffuser;

    static constexpr int kStages = 4;

    // Left stage s and right stage s side by side.
    template <class T, class Cell>
    static T wet(Cell& cell, StereoFilters<T>& filters, CallContext&, T delayed) {
        T x = delayed;
        for (int s = 0; s < kStages; ++s) {
            AllpassTapPair stages{cell.diffuser[s], cell.diffuser[kStages + s]};
            x = allpassStep(stages, x);
        }
        return filters.a.step(x);
    }
};

}  // namespace vok
