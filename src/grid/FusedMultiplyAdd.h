// Single-precision fused multiply-add, a·b + c rounded once, for the per-frame
// sites that are defined with one: the amount ramp, the output-gain smoothing
// and the soft clip's knee.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace vok {

// The fused result computed in double precision. The product of two floats
// is exact in a double (48 of 53 bits). The sum is rounded to odd: rounded to
// nearest, then, when inexact (the TwoSum error is not zero) and the last bit
// is even, moved one ulp toward the exact value. Rounding an odd-rounded
// 53-bit value to the 24 bits of a float gives the correctly rounded exact
// sum (Boldo and Melquiond, "Emulation of FMA and correctly rounded sums:
// proved algorithms using rounding to odd", since 53 >= 2 * 24 + 2 covers
// the exact product and 53 >= 24 + 2 the final rounding), as long as nothing
// overflows; infinities and NaN pass through unchanged.
inline float fusedMultiplyAddViaDouble(float a, float b, float c) {
    const double product = static_cast<double>(a) * static_cast<double>(b);
    const double addend = static_cast<double>(c);
    const double sum = product + addend;
    const double virtualAddend = sum - product;
    const double error = (product - (sum - virtualAddend)) + (addend - virtualAddend);
    uint64_t bits;
    std::memcpy(&bits, &sum, sizeof bits);
    if ((error < 0.0 || error > 0.0) && (bits & 1u) == 0) {
        // Away from zero when the exact value lies beyond the sum, else toward it.
        bits += ((error > 0.0) == (sum > 0.0)) ? 1u : ~uint64_t{0};
    }
    double odd;
    std::memcpy(&odd, &bits, sizeof odd);
    return static_cast<float>(odd);
}

#if defined(__arm__) && !defined(__ARM_FEATURE_FMA)
// 32-bit ARM before VFPv4 (Debian's armhf baseline) has no fused instruction,
// and the C library's fmaf is a long software routine.
inline float fusedMultiplyAdd(float a, float b, float c) {
    return fusedMultiplyAddViaDouble(a, b, c);
}
#else
inline float fusedMultiplyAdd(float a, float b, float c) { return std::fma(a, b, c); }
#endif

}  // namespace vok
