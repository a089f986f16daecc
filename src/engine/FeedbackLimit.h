// Soft ceiling of the feedback path: linear below 0.5, then a tanh knee that
// never exceeds 0.9, so no recirculating echo can grow without bound.
#pragma once

#include <cmath>

#include "grid/TanhApprox.h"

namespace vok {

inline float feedbackLimit(float x) {
    const float magnitude = std::fabs(x);
    if (magnitude < 0.5f) return x;
    const float limited = 0.5f + 0.4f * tanhApprox(2.5f * (magnitude - 0.5f));
    return x < 0.0f ? -limited : limited;
}

}  // namespace vok
