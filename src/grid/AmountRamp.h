// The grid's ramp: from `current` toward `target`, the step limited to `limit`
// per sub-block, as a straight line over its frames. Cell amounts and the
// bypass balance both move on it.
#pragma once

#include <cstdint>

#include "grid/FusedMultiplyAdd.h"

namespace vok {

// Fills ramp[0..frames) and answers where the line ends.
[[gnu::always_inline]] inline float rampToward(float current, float target, float limit,
                                               int32_t frames, float* ramp) {
    const float wanted = target - current;
    const float step = wanted > limit ? limit : (wanted < -limit ? -limit : wanted);
    const float next = current + step;
    const float slope = (next - current) / static_cast<float>(frames);
    if (slope == 0.0f) {
        // A settled value: 0 * (i + 1) + current is current, exactly.
        for (int32_t i = 0; i < frames; ++i) ramp[i] = current;
    } else {
        for (int32_t i = 0; i < frames; ++i)
            ramp[i] = fusedMultiplyAdd(slope, static_cast<float>(i + 1), current);
    }
    return next;
}

}  // namespace vok
