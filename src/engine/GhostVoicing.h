// Ghost: each repeat is smeared by four allpass stages per channel, then
// gently low-passed; the smeared signal feeds back, so every pass is more
// diffuse.
#pragma once

#include "engine/Voicing.h"

namespace vok {

struct GhostVoicing : DefaultVoicing {
    static constexpr unsigned records = kUsesDiffuser;

    static constexpr int kStages = 4;

    template <class Cell>
    static void wet(Cell& cell, CallContext&, float J, float Dr, float& wetL, float& wetR) {
        float left = J;
        float right = Dr;
        for (int s = 0; s < kStages; ++s) left = cell.diffuser[s].step(left);
        for (int s = 0; s < kStages; ++s) right = cell.diffuser[kStages + s].step(right);
        wetL = cell.filterALeft.step(left);
        wetR = cell.filterARight.step(right);
    }
    // Left stage s and right stage s as a stereo pair.
    template <class Cell>
    static Pair wetPair(Cell& cell, StereoFilters& filters, CallContext&, Pair delayed) {
        Pair x = delayed;
        for (int s = 0; s < kStages; ++s)
            x = allpassPair(cell.diffuser[s], cell.diffuser[kStages + s], x);
        return filters.a.step(x);
    }

private:
    // AllpassTap::step on both lanes.
    static Pair allpassPair(AllpassTap& left, AllpassTap& right, Pair x) {
        const Pair y = Pair{left.buffer[left.index], right.buffer[right.index]} - 0.6f * x;
        const Pair stored = flushTinyPair(x + 0.6f * y);
        left.buffer[left.index] = stored[0];
        right.buffer[right.index] = stored[1];
        left.index = (left.index + 1 >= left.length) ? 0 : left.index + 1;
        right.index = (right.index + 1 >= right.length) ? 0 : right.index + 1;
        return y;
    }
};

}  // namespace vok
