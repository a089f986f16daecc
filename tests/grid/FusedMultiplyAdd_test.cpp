// The fused multiply-add computed in double precision must give the library's
// correctly rounded fmaf bit for bit, over the values that the three
// per-frame sites produce and over arbitrary operands.
#include "grid/FusedMultiplyAdd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "grid/TanhApprox.h"

namespace vok {
namespace {

uint32_t bitsOf(float x) {
    uint32_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// Counts the operand triples whose two results differ in any bit.
struct Comparison {
    long checked = 0;
    long differing = 0;
    void check(float a, float b, float c) {
        ++checked;
        if (bitsOf(fusedMultiplyAddViaDouble(a, b, c)) != bitsOf(std::fma(a, b, c))) {
            if (differing++ < 5) ADD_FAILURE() << a << " * " << b << " + " << c;
        }
    }
};

struct Random {
    uint64_t state = 0x9E3779B97F4A7C15ull;
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<uint32_t>(state >> 32);
    }
    float unit() { return static_cast<float>(next() >> 8) / 16777216.0f; }
};

// Every float above 0.95 whose knee argument stays within the rational part
// (beyond it the magnitude is exactly 1 and no multiply-add happens).
TEST(FusedMultiplyAdd, EverySoftClipKneeValue) {
    Comparison cmp;
    for (float y = std::nextafter(0.95f, 2.0f);; y = std::nextafter(y, 2.0f)) {
        const float u = (y - 0.95f) * 20.0f;
        if (u > 4.97f) break;
        cmp.check(tanhApprox(u), 0.05f, 0.95f);
    }
    EXPECT_GT(cmp.checked, 2000000);
    EXPECT_EQ(cmp.differing, 0);
}

// Ramps as the grid builds them: from c toward a target, limited to the ramp
// rate of the sample rate, over sub-blocks of every length.
TEST(FusedMultiplyAdd, AmountRamps) {
    Comparison cmp;
    Random random;
    const float rates[] = {8000.0f, 44100.0f, 48000.0f, 96000.0f, 384000.0f};
    for (float rate : rates) {
        const float rampRate = 1.0f / (rate * 0.025f);
        for (int trial = 0; trial < 3000; ++trial) {
            const int n = 1 + static_cast<int>(random.next() % 64u);
            float c = random.unit();
            if (trial % 5 == 0)
                c = std::nextafter(1.0f, 0.0f) - static_cast<float>(trial % 7) * 1e-7f;
            const float t = trial % 3 == 0 ? 0.0f : random.unit();
            const float limit = rampRate * static_cast<float>(n);
            const float wanted = t - c;
            const float step = wanted > limit ? limit : (wanted < -limit ? -limit : wanted);
            const float slope = ((c + step) - c) / static_cast<float>(n);
            for (int i = 0; i < n; ++i) cmp.check(slope, static_cast<float>(i + 1), c);
        }
    }
    EXPECT_EQ(cmp.differing, 0);
}

// Output-gain smoothing from one dB setting to another until it settles.
TEST(FusedMultiplyAdd, OutputGainSmoothing) {
    Comparison cmp;
    const float rates[] = {8000.0f, 44100.0f, 48000.0f, 96000.0f, 384000.0f};
    const float decibels[] = {-24.0f, -6.0f, 7.15e-7f, 0.0f, 0.1f, 3.0f, 12.0f};
    for (float rate : rates) {
        const float coefficient = 1.0f - expf(-1.0f / (rate * 0.02f));
        for (float from : decibels) {
            for (float to : decibels) {
                float gain = powf(10.0f, from * 0.05f);
                const float target = powf(10.0f, to * 0.05f);
                for (int i = 0; i < 200000 && gain != target; ++i) {
                    cmp.check(coefficient, target - gain, gain);
                    gain = std::fma(coefficient, target - gain, gain);
                }
            }
        }
    }
    EXPECT_GT(cmp.checked, 100000);
    EXPECT_EQ(cmp.differing, 0);
}

// Arbitrary finite operands of any sign and a wide spread of exponents,
// including sums that cancel, and the values that pass through unchanged.
TEST(FusedMultiplyAdd, ArbitraryOperandsAndSpecialValues) {
    Comparison cmp;
    Random random;
    for (int trial = 0; trial < 300000; ++trial) {
        const auto pick = [&random](int spread) {
            const float m = 1.0f + random.unit();
            const int e =
                static_cast<int>(random.next() % static_cast<uint32_t>(2 * spread + 1)) - spread;
            return (random.next() & 1u ? -1.0f : 1.0f) * std::ldexp(m, e);
        };
        const float a = pick(40), b = pick(40);
        const float c = trial % 4 == 0 ? -a * b * (1.0f + pick(20) * 1e-6f) : pick(60);
        cmp.check(a, b, c);
    }
    EXPECT_EQ(cmp.differing, 0);

    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(fusedMultiplyAddViaDouble(2.0f, inf, 1.0f), inf);
    EXPECT_EQ(fusedMultiplyAddViaDouble(1.0f, 1.0f, -inf), -inf);
    EXPECT_TRUE(std::isnan(fusedMultiplyAddViaDouble(std::nanf(""), 1.0f, 1.0f)));
    EXPECT_EQ(bitsOf(fusedMultiplyAddViaDouble(0.0f, 5.0f, 0.25f)), bitsOf(0.25f));
}

}  // namespace
}  // namespace vok
