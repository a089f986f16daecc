// The grid's tanh approximation for every sample type of the voicings.
#pragma once

#include "engine/lanes/SampleLanes.h"
#include "grid/TanhApprox.h"

namespace vok {

// +-1 beyond +-4.97, each lane selecting.
template <class T>
[[gnu::always_inline]] inline T rationalTanh(T x) {
    return select(x > 4.97f, 1.0f, select(x < -4.97f, -1.0f, tanhApproxRational(x)));
}

[[gnu::always_inline]] inline ScalarPair rationalTanh(ScalarPair x) {
    return {rationalTanh(x.left), rationalTanh(x.right)};
}

}  // namespace vok
