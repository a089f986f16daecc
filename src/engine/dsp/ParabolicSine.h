// A cheap sine-shaped LFO of period 1: 0 at 0, 1 at 0.25, 0 at 0.5, -1 at 0.75.
// Its phases are small (below 2^31), so the floor is exact without a call.
#pragma once

#include <cmath>

#include "engine/lanes/ExactFloor.h"

namespace vok {

inline float parabolicSine(float phase) {
    const float x = 1.0f - 2.0f * (phase - floorOf(phase));
    return 4.0f * x * (1.0f - std::fabs(x));
}

// The same for a phase known to lie in 0 <= phase < 1, whose floor is 0
// (phase - 0 is phase): it saves the floor's conversions on the LFOs that
// wrap their phase themselves.
inline float parabolicSineOfUnitPhase(float phase) {
    const float x = 1.0f - 2.0f * phase;
    return 4.0f * x * (1.0f - std::fabs(x));
}

}  // namespace vok
