// The call-free replacements of floor, lroundf and the phase reductions give
// the library's results over the ranges where the engine uses them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/dsp/ParabolicSine.h"
#include "engine/dsp/PitchShifter.h"
#include "engine/lanes/ExactFloor.h"
#include "grid/RoundIndex.h"

namespace vok {
namespace {

float fromBits(uint32_t bits) {
    float x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Calls `check` with floats of both signs below `limit`: a stride through
// all bit patterns, and the neighbours of every integer and half-integer up
// to 70000 (delay positions at 48 kHz and beyond).
template <class Check>
void sweep(float limit, const Check& check) {
    for (uint32_t bits = 0; bits < 0x7F800000u; bits += 4093u) {
        const float x = fromBits(bits);
        if (x >= limit) break;
        check(x);
        check(-x);
    }
    for (int n = -140000; n <= 140000; ++n) {
        const float h = 0.5f * static_cast<float>(n);
        check(h);
        check(std::nextafter(h, -1e9f));
        check(std::nextafter(h, 1e9f));
    }
}

TEST(ExactHelpers, FloorMatchesTheLibraryBelowTwoToThe31) {
    sweep(2147483520.0f, [](float x) {
        ASSERT_EQ(floorToInt(x), static_cast<int32_t>(std::floor(x))) << x;
        // Of a negative zero only the sign of the result differs.
        ASSERT_TRUE(sameBits(floorOf(x), std::floor(x)) || x == 0.0f) << x;
    });
}

TEST(ExactHelpers, IndexRoundingMatchesLroundf) {
    sweep(2147483520.0f, [](float x) { ASSERT_EQ(roundToIndex(x), lroundf(x)) << x; });
}

TEST(ExactHelpers, UnitPhaseSineMatchesTheGeneralOne) {
    for (uint32_t bits = 0; fromBits(bits) < 1.0f; bits += 257u) {
        const float phase = fromBits(bits);
        ASSERT_TRUE(sameBits(parabolicSineOfUnitPhase(phase), parabolicSine(phase))) << phase;
    }
    const float last = std::nextafter(1.0f, 0.0f);
    EXPECT_TRUE(sameBits(parabolicSineOfUnitPhase(last), parabolicSine(last)));
}

TEST(ExactHelpers, NearPhaseFractionMatchesPhaseMinusFloor) {
    for (float start : {-1.0f, 0.0f, 1.0f}) {
        for (uint32_t k = 0; k < 3000000u; ++k) {
            const float phase = start + static_cast<float>(k) * (1.0f / 3000000.0f);
            if (phase >= 2.0f) break;
            ASSERT_TRUE(sameBits(fractionOfNearPhase(phase), phase - std::floor(phase))) << phase;
        }
    }
    for (float phase : {-1.0f, -1e-30f, -0.0f, 0.0f, std::nextafter(1.0f, 0.0f), 1.0f,
                        std::nextafter(2.0f, 0.0f)})
        EXPECT_TRUE(sameBits(fractionOfNearPhase(phase), phase - std::floor(phase))) << phase;
}

}  // namespace
}  // namespace vok
