// Lofi, Dark, Filter Sweep and Distort: what their wet stages make of the
// first echo, heard through the engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/CellRig.h"
#include "engine/StageRig.h"
#include "engine/dsp/FastPow2.h"
#include "engine/voicings/DistortVoicing.h"
#include "engine/voicings/FilterSweepVoicing.h"
#include "engine/voicings/LofiVoicing.h"
#include "grid/TanhApprox.h"

namespace vok::test {
namespace {

// --- Lofi -----------------------------------------------------------------

// Pair A of a default record passes its input, so the wet stage's own work is
// visible sample by sample.
TEST(LofiVoicing, HoldsQuantisedPairsForThreeFrames) {
    CellState cell;
    CallContext ctx{1000.0f, 0.0f, 44100.0f, 0.0, 0.0, nullptr};
    const float inputs[] = {0.1f, 0.3f, 0.1f, 0.7f, 0.5f, 0.2f, -0.4f};
    const float expectLeft[] = {0.0f, 0.0f, 5.0f / 48, 5.0f / 48, 5.0f / 48, 10.0f / 48, 10.0f / 48};
    for (int n = 0; n < 7; ++n) {
        float wetL, wetR;
        wetStage<LofiVoicing>(cell, ctx, inputs[n], -inputs[n], wetL, wetR);
        EXPECT_EQ(wetL, expectLeft[n]) << "frame " << n;
        EXPECT_EQ(wetR, -expectLeft[n]) << "frame " << n;
    }
}

TEST(LofiVoicing, FeedbackClimbsToItsCeilingWithinACall) {
    struct Case {
        float start;
        int framesToCeiling;  // 0: never
    };
    const Case cases[] = {{45.0f * 0.0095f, 6}, {10.0f * 0.0095f, 17}, {1.0f * 0.0095f, 33}, {0.0f, 0}};
    for (const Case& c : cases) {
        CellState cell;
        CallContext ctx{1000.0f, c.start, 44100.0f, 0.0, 0.0, nullptr};
        int reached = 0;
        for (int n = 1; n <= 64 && reached == 0; ++n) {
            float wetL, wetR;
            wetStage<LofiVoicing>(cell, ctx, 0.0f, 0.0f, wetL, wetR);
            if (ctx.feedback == 0.95f) reached = n;
            EXPECT_LE(ctx.feedback, 0.95f);
        }
        EXPECT_EQ(reached, c.framesToCeiling) << "start " << c.start;
        if (c.start == 0.0f) {
            EXPECT_EQ(ctx.feedback, 0.0f);
        }
    }
}

// The echo through the engine: 1/48 steps that change on every third frame
// after the reset, and a line fed with the held value times a feedback that
// restarts from the parameter at every call and is raised before it is used.
TEST(LofiVoicing, EchoIsSteppedAndFeedsBackWithTheRaisedFactor) {
    constexpr int D = 1000;
    CellRig rig(kLofi, 1000.0f, kQuarter, 45.0f);
    std::vector<float> in = sine(400, 1300.0, 0.35f);
    in.resize(2 * D, 0.0f);
    const Stereo out = rig.run(in, in);

    const float start = rig.engine->feedbackFactor();
    float raised[kSubBlockFrames];
    float fb = start;
    for (int j = 0; j < kSubBlockFrames; ++j) raised[j] = fb = std::min(1.15f * fb, 0.95f);

    int changes = 0;
    float previous = 0.0f;
    for (int n = D; n < 2 * D; ++n) {
        const float steps = std::nearbyint(out.left[n] / 0.85f * 48.0f);
        const float wet = steps / 48.0f;
        ASSERT_EQ(out.left[n], 0.85f * wet) << "frame " << n;
        if (wet != previous) {
            EXPECT_EQ(n % 3, 2) << "held value changed at frame " << n;
            ++changes;
        }
        previous = wet;
        ASSERT_LT(std::fabs(wet * raised[n % kSubBlockFrames]), 0.5f);
        EXPECT_EQ(rig.state().delayLeft.buffer[n], wet * raised[n % kSubBlockFrames]) << "frame " << n;
    }
    EXPECT_GT(changes, 100);
}

// --- Filter Sweep -------------------------------------------------------

TEST(FilterSweepVoicing, FastPow2MatchesItsReferencePoints) {
    EXPECT_EQ(fastPow2(0.0f), 1.0f);
    EXPECT_NEAR(fastPow2(1.85f), 3.60483f, 2e-5f);
    EXPECT_NEAR(fastPow2(3.7f), 12.99573f, 5e-5f);
}

struct SweepCase {
    double beat;
    double centre;
};

const SweepCase kSweepCases[] = {{0.0, 1081.45}, {2.0, 3898.7}, {6.0, 300.0}, {-2.0, 300.0}};

TEST(FilterSweepVoicing, CentreFollowsTheEightBeatCycle) {
    for (const SweepCase& c : kSweepCases)
        EXPECT_NEAR(FilterSweepVoicing::centreFrequency(c.beat), c.centre, 0.05) << "beat " << c.beat;
}

// With the transport frozen at a beat, a sine at that beat's centre comes
// back at 1.15 times its level and one two octaves up is strongly cut.
TEST(FilterSweepVoicing, EchoResonatesAtTheCentreOfTheBeat) {
    constexpr int D = 2000;
    for (const SweepCase& c : kSweepCases) {
        for (double multiple : {1.0, 4.0}) {
            CellRig rig(kFilterSweep, 2000.0f, kQuarter, 0.0f);
            rig.holdBeat = true;
            rig.startBeat = c.beat;
            const std::vector<float> in = sine(D + 12000, c.centre * multiple, 0.3f);
            const Stereo out = rig.run(in, in);
            double wetEnergy = 0.0, inEnergy = 0.0;
            for (int n = D + 6000; n < D + 12000; ++n) {
                const double wet = wetOf(out.right[n], in[n], 1.0f);
                wetEnergy += wet * wet;
                inEnergy += static_cast<double>(in[n - D]) * in[n - D];
            }
            const double gain = std::sqrt(wetEnergy / inEnergy);
            if (multiple == 1.0)
                EXPECT_NEAR(gain, 1.15, 0.02) << "beat " << c.beat;
            else
                EXPECT_LT(gain, 0.25) << "beat " << c.beat;
        }
    }
}

// --- Dark and Distort ---------------------------------------------------

TEST(DistortVoicing, SaturatesAFullScaleSampleToHalfOfTanhOfThree) {
    CellState cell;  // pass-through filters
    CallContext ctx{1000.0f, 0.0f, 44100.0f, 0.0, 0.0, nullptr};
    float wetL, wetR;
    wetStage<DistortVoicing>(cell, ctx, 1.0f, -1.0f, wetL, wetR);
    EXPECT_NEAR(wetL, 0.4975f, 5e-5f);
    EXPECT_EQ(wetR, -wetL);
}

using FilterChain = std::function<float(Biquad& a, Biquad& b, float x)>;

struct ChainCase {
    const char* name;
    int32_t cell;
    FilterChain chain;
    FilterChain otherOrder;
};

// The first echo equals the delayed input through the cell's chain in its
// order, to the bit; the other order would be heard as different.
TEST(ColourVoicings, FirstEchoPassesTheChainInItsOrder) {
    const ChainCase cases[] = {
        {"Dark", kDark, [](Biquad& a, Biquad& b, float x) { return b.step(a.step(x)); },
         [](Biquad& a, Biquad& b, float x) { return a.step(b.step(x)); }},
        {"Distort", kDistort,
         [](Biquad& a, Biquad& b, float x) { return b.step(0.5f * tanhApprox(3.0f * a.step(x))); },
         [](Biquad& a, Biquad& b, float x) { return a.step(0.5f * tanhApprox(3.0f * b.step(x))); }},
    };
    constexpr int D = 2000;
    for (const ChainCase& c : cases) {
        CellRig rig(c.cell, 2000.0f, kQuarter, 0.0f);
        const std::vector<float> in = sine(1000, 150.0, 1.5f);
        std::vector<float> padded = in;
        padded.resize(D + 1500, 0.0f);
        Biquad a = rig.state().filterALeft, b = rig.state().filterBLeft;
        Biquad otherA = a, otherB = b;
        const Stereo out = rig.run(padded, padded);
        double orderDifference = 0.0;
        for (int n = D; n < D + 1500; ++n) {
            const float x = padded[n - D];
            const float expected = c.chain(a, b, x);
            ASSERT_EQ(out.left[n], 0.85f * expected) << c.name << " frame " << n;
            orderDifference = std::max(orderDifference,
                                       std::fabs(static_cast<double>(expected - c.otherOrder(otherA, otherB, x))));
        }
        EXPECT_EQ(out.left, out.right) << c.name;
        if (c.cell == kDistort) {
            EXPECT_GT(orderDifference, 0.05) << c.name;
        }
    }
}

}  // namespace
}  // namespace vok::test
