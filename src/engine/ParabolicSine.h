// A cheap sine-shaped LFO of period 1: 0 at 0, 1 at 0.25, 0 at 0.5, -1 at 0.75.
#pragma once

#include <cmath>

namespace vok {

inline float parabolicSine(float phase) {
    const float x = 1.0f - 2.0f * (phase - std::floor(phase));
    return 4.0f * x * (1.0f - std::fabs(x));
}

}  // namespace vok
