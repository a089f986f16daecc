// Rational approximation of tanh, evaluated term by term in single precision
// (this order is part of the sound: other groupings round differently and
// the difference compounds through feedback).
#pragma once

#include "engine/SampleLanes.h"

namespace vok {

// The rational part alone; beyond +-4.97 it is no longer used and may
// overflow.
template <class T>
[[gnu::always_inline]] inline T rationalTanhCore(T x) {
    const T x2 = x * x;
    const T x4 = x2 * x2;
    const T x6 = x4 * x2;
    const T numerator = x * (((x6 + 378.0f * x4) + 17325.0f * x2) + 135135.0f);
    const T denominator = ((28.0f * x6 + 3150.0f * x4) + 62370.0f * x2) + 135135.0f;
    return numerator / denominator;
}

// +-1 beyond +-4.97. On a float only the chosen value is computed; on a pair
// both are, and each lane selects.
template <class T>
[[gnu::always_inline]] inline T rationalTanh(T x) {
    return x > 4.97f ? 1.0f : (x < -4.97f ? -1.0f : rationalTanhCore(x));
}

[[gnu::always_inline]] inline ScalarPair rationalTanh(ScalarPair x) {
    return {rationalTanh(x.left), rationalTanh(x.right)};
}

}  // namespace vok
