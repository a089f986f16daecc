// The shapers and the filter steps are written once over the sample type;
// each lane of a ScalarPair, a Pair and a Quad must get exactly the bits the
// float step gives, at the edges of every branch the float step takes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/dsp/Biquad.h"
#include "engine/dsp/FeedbackLimit.h"
#include "engine/dsp/RationalTanh.h"
#include "engine/lanes/FlushTiny.h"
#include "engine/lanes/SampleLanes.h"
#include "engine/lanes/ScalarPair.h"
#include "engine/lanes/StereoPair.h"
#include "grid/TanhApprox.h"

namespace vok {
namespace {

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

const float kInf = std::numeric_limits<float>::infinity();

// Zeroes, the flush threshold, the limiter's knee, the tanh limits and beyond.
const float kSamples[] = {
    0.0f,   -0.0f,   1e-16f, -1e-16f, 1e-15f, -1e-15f, 0.4999f,           0.5f,
    -0.5f,  0.7f,    -0.9f,  2.48f,   4.96f,  4.97f,   4.9700003f,        -4.9700003f,
    100.0f, -100.0f, 1e30f,  -1e30f,  kInf,   -kInf,   __builtin_nanf("")};

template <class Step>
void expectLanesAsFloat(const char* what, Step step) {
    for (float x : kSamples) {
        for (float y : kSamples) {
            const float left = step(x), right = step(y);
            const ScalarPair scalar = step(ScalarPair{x, y});
            const Pair pair = step(Pair{x, y});
            EXPECT_TRUE(sameBits(scalar.left, left) && sameBits(scalar.right, right))
                << what << " on ScalarPair " << x << ", " << y;
            EXPECT_TRUE(sameBits(pair[0], left) && sameBits(pair[1], right))
                << what << " on Pair " << x << ", " << y;
        }
    }
}

TEST(SampleTypes, ShapersGiveEachLaneTheFloatResult) {
    expectLanesAsFloat("flushTiny", [](auto x) { return flushTiny(x); });
    expectLanesAsFloat("rationalTanh", [](auto x) { return rationalTanh(x); });
    expectLanesAsFloat("feedbackLimit", [](auto x) { return feedbackLimit(x); });
}

// The limiter's pass takes two frames' pairs at once and computes the knee in
// every lane.
TEST(SampleTypes, FeedbackKneeOnFourLanesIsTheLimiter) {
    for (float x : kSamples) {
        for (float y : kSamples) {
            const Quad q = feedbackKnee(Quad{x, y, -y, -x});
            const float expected[] = {feedbackLimit(x), feedbackLimit(y), feedbackLimit(-y),
                                      feedbackLimit(-x)};
            for (int lane = 0; lane < 4; ++lane)
                EXPECT_TRUE(sameBits(q[lane], expected[lane]))
                    << x << ", " << y << " lane " << lane;
        }
    }
}

// The grid's soft clipper keeps its own tanh; the two must not drift apart.
TEST(SampleTypes, RationalTanhIsTheGridsTanh) {
    for (float x : kSamples) EXPECT_TRUE(sameBits(rationalTanh(x), tanhApprox(x))) << x;
    for (float x = -6.0f; x < 6.0f; x += 0.001f)
        EXPECT_TRUE(sameBits(rationalTanh(x), tanhApprox(x))) << x;
}

// A resonant section driven through its flush threshold, the channels apart
// and as the lanes of a pair.
TEST(SampleTypes, BiquadLanesStepAsEachChannel) {
    Biquad left, right;
    left.b0 = 0.2f, left.b1 = 0.4f, left.b2 = 0.2f, left.a1 = -1.9f, left.a2 = 0.95f;
    right.b0 = 0.9f, right.b1 = -1.7f, right.b2 = 0.8f, right.a1 = -1.6f, right.a2 = 0.7f;
    BiquadLanes<ScalarPair> scalar = biquadLanes<ScalarPair>(left, right);
    BiquadLanes<Pair> pair = biquadLanes<Pair>(left, right);
    for (int n = 0; n < 4000; ++n) {
        const float x = n < 20 ? std::sin(0.3f * static_cast<float>(n)) : 0.0f;
        const float l = left.step(x), r = right.step(-x);
        const ScalarPair s = scalar.step(ScalarPair{x, -x});
        const Pair p = pair.step(Pair{x, -x});
        ASSERT_TRUE(sameBits(s.left, l) && sameBits(s.right, r)) << "frame " << n;
        ASSERT_TRUE(sameBits(p[0], l) && sameBits(p[1], r)) << "frame " << n;
    }
    Biquad keptLeft, keptRight;
    keepStates(pair, keptLeft, keptRight);
    EXPECT_TRUE(sameBits(keptLeft.z1, left.z1) && sameBits(keptRight.z2, right.z2));
}

}  // namespace
}  // namespace vok
