// The output soft clipper and the tanh approximation behind its knee.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "grid/SoftClip.h"
#include "grid/TanhApprox.h"

namespace vok {
namespace {

TEST(SoftClip, StatedValues) {
    struct Case {
        float in;
        double out;        // to the digits given
        double tolerance;  // half a unit of the last digit
    };
    const Case cases[] = {
        {0.95f, 0.95f, 0.0},         {0.96f, 0.9598687, 5e-8},   {1.0f, 0.9880797, 5e-8},
        {-0.99f, -0.9832019, 5e-8},  {-0.95f, -0.95f, 0.0},      {0.5f, 0.5f, 0.0},
        {0.0f, 0.0f, 0.0},           {1.2f, 1.0, 0.0},           {-1.2f, -1.0, 0.0},
        {2.0f, 1.0, 0.0},            {1e30f, 1.0, 0.0},          {-1e30f, -1.0, 0.0},
        {std::numeric_limits<float>::max(), 1.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_NEAR(softClip(c.in), c.out, c.tolerance);
    }
}

TEST(SoftClip, KneeIsMonotoneBoundedAndOdd) {
    float previous = softClip(0.9f);
    for (float y = 0.9f; y < 1.5f; y += 1e-5f) {
        const float clipped = softClip(y);
        EXPECT_LE(clipped, 1.0f);
        // Rounding may step back by one float where the knee is flat.
        EXPECT_GE(clipped, std::nextafter(previous, 0.0f)) << y;
        EXPECT_LE(clipped, y);
        EXPECT_EQ(softClip(-y), -clipped);
        previous = clipped;
    }
}

// The knee joins the straight part with slope 1: just above 0.95 the curve
// stays within the square of the step.
TEST(SoftClip, JoinsTheLinearPartSmoothly) {
    for (float step : {1e-4f, 1e-3f}) {
        const float y = 0.95f + step;
        EXPECT_NEAR(softClip(y), y, 4.0 * step * step + 1e-7) << step;
    }
}

TEST(TanhApprox, SaturatesBeyondTheRange) {
    EXPECT_EQ(tanhApprox(4.9700003f), 1.0f);
    EXPECT_EQ(tanhApprox(100.0f), 1.0f);
    EXPECT_EQ(tanhApprox(-4.9700003f), -1.0f);
    EXPECT_EQ(tanhApprox(-100.0f), -1.0f);
    EXPECT_EQ(tanhApprox(0.0f), 0.0f);
}

TEST(TanhApprox, FollowsTanh) {
    for (float x = -4.97f; x <= 4.97f; x += 0.001f) {
        EXPECT_NEAR(tanhApprox(x), std::tanh(static_cast<double>(x)), 1e-4) << x;
        EXPECT_EQ(tanhApprox(-x), -tanhApprox(x));
    }
    for (float x : {0.1f, 0.5f, 1.0f}) {
        EXPECT_NEAR(tanhApprox(x), std::tanh(static_cast<double>(x)), 1e-7) << x;
    }
}

}  // namespace
}  // namespace vok
