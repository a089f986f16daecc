// Rational approximation of tanh, evaluated term by term in single precision
// (this order is part of the sound: other groupings round differently and
// the difference compounds through feedback).
#pragma once

namespace vok {

inline float tanhApprox(float x) {
    if (x > 4.97f) return 1.0f;
    if (x < -4.97f) return -1.0f;
    const float x2 = x * x;
    const float x4 = x2 * x2;
    const float x6 = x4 * x2;
    const float numerator = x * (((x6 + 378.0f * x4) + 17325.0f * x2) + 135135.0f);
    const float denominator = ((28.0f * x6 + 3150.0f * x4) + 62370.0f * x2) + 135135.0f;
    return numerator / denominator;
}

}  // namespace vok
