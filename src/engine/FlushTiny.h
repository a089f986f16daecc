// Recirculating states below 1e-15 are set to zero so decaying tails never
// reach subnormal arithmetic (NaN passes through unchanged).
#pragma once

#include "engine/SampleLanes.h"

namespace vok {

template <class T>
[[gnu::always_inline]] inline T flushTiny(T x) {
    return absOf(x) < 1e-15f ? 0.0f : x;
}

[[gnu::always_inline]] inline ScalarPair flushTiny(ScalarPair x) {
    return {flushTiny(x.left), flushTiny(x.right)};
}

}  // namespace vok
