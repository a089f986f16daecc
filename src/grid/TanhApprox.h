// Rational approximation of tanh, evaluated term by term in single precision
// (this order is part of the sound: other groupings round differently and
// the difference compounds through feedback).
#pragma once

namespace vok {

// The rational part alone, for a float or for lanes of floats; beyond +-4.97
// it is no longer used and may overflow.
template <class T>
[[gnu::always_inline]] inline T tanhApproxRational(T x) {
    const T x2 = x * x;
    const T x4 = x2 * x2;
    const T x6 = x4 * x2;
    const T numerator = x * (((x6 + 378.0f * x4) + 17325.0f * x2) + 135135.0f);
    const T denominator = ((28.0f * x6 + 3150.0f * x4) + 62370.0f * x2) + 135135.0f;
    return numerator / denominator;
}

inline float tanhApprox(float x) {
    if (x > 4.97f) return 1.0f;
    if (x < -4.97f) return -1.0f;
    return tanhApproxRational(x);
}

}  // namespace vok
