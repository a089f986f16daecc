// Recirculating states below 1e-15 are set to zero so decaying tails never
// reach subnormal arithmetic (NaN passes through unchanged).
#pragma once

#include <cmath>

namespace vok {

inline float flushTiny(float x) { return std::fabs(x) < 1e-15f ? 0.0f : x; }

}  // namespace vok
