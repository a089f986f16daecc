// Ducked: the heard echoes drop to 0.13 of their level while the cell's input
// is loud and swell back to 1.3 in the gaps; what circulates is not ducked.
// Its wet stage is the default one over a pair A that stays pass-through.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/voicings/Voicing.h"

namespace vok {

struct DuckedVoicing : DefaultVoicing {
    static constexpr unsigned records = kUsesDuck;
    static constexpr bool framePrepared = true;

    // The gain of frame i follows the cell's input alone (both lanes hold it).
    template <class T, class Cell>
    static T prepareFrame(Cell& cell, CallContext&, int32_t, T in) {
        const float envelope = cell.duck.follow(std::fabs(0.5f * (in[0] + in[1])));
        float target = 1.0f - 7.0f * envelope;
        if (target > 1.0f)
            target = 1.0f;
        else if (target < 0.1f)
            target = 0.1f;
        cell.duckGain = cell.duckGain + (target - cell.duckGain) * 0.003f;
        return T{cell.duckGain, cell.duckGain};
    }
    template <class T>
    static T outputPrepared(T wet, T gain) {
        return wet * gain * 1.3f;
    }
};

}  // namespace vok
