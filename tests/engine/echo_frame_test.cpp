// The echo frame every cell shares, heard through Clean, Ping Pong and Split:
// where and how loud an impulse comes back, the dry/wet mix, the feedback
// ceiling and the glide of the delay.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/CellRig.h"
#include "engine/dsp/FeedbackLimit.h"

namespace vok::test {
namespace {

struct LimitCase {
    float in, out;
};

TEST(FeedbackLimit, IsLinearBelowHalfAndNeverExceedsNineTenths) {
    const LimitCase cases[] = {
        {0.0f, 0.0f},
        {0.3f, 0.3f},
        {-0.49f, -0.49f},
        {0.4f * 0.95f, 0.4f * 0.95f},  // a wet 0.4 at fb 0.95 feeds back 0.38 unchanged
        {0.5f, 0.5f},
        {10.0f * 0.95f, 0.9f},  // a wet 10 at fb 0.95 feeds back the ceiling
        {-10.0f * 0.95f, -0.9f},
        {2.5f, 0.9f},
    };
    for (const LimitCase& c : cases) EXPECT_EQ(feedbackLimit(c.in), c.out) << c.in;
    EXPECT_NEAR(feedbackLimit(0.7f), 0.5 + 0.4 * std::tanh(0.5), 1e-6);
    EXPECT_NEAR(feedbackLimit(-0.9f), -(0.5 + 0.4 * std::tanh(1.0)), 1e-6);
    EXPECT_TRUE(std::signbit(feedbackLimit(-0.0f)));
    EXPECT_TRUE(std::isnan(feedbackLimit(NAN)));
}

// Slope 1 at the knee, and rising but bounded beyond it.
TEST(FeedbackLimit, JoinsTheLinearPartSmoothly) {
    EXPECT_NEAR(feedbackLimit(0.5001f), 0.5001f, 1e-6);
    float previous = 0.5f;
    for (float x = 0.5f; x < 4.0f; x += 0.001f) {
        const float y = feedbackLimit(x);
        EXPECT_GE(y, previous) << x;
        EXPECT_LE(y, 0.9f) << x;
        EXPECT_EQ(feedbackLimit(-x), -y) << x;
        previous = y;
    }
}

// 120 BPM at 48 kHz: a beat is 24000 frames, "1/16" 6000.
constexpr double kRate = 48000.0;
constexpr float kBeat = 24000.0f;
constexpr int64_t D = 6000;

enum Channel { kLeft, kRight };

struct Cluster {
    Channel channel;
    int64_t start;  // frame of the echo's first sample
    double level;   // sum of its samples (the 12 kHz low-pass has unity DC gain)
};

struct EchoCase {
    const char* what;
    int32_t cell;
    float feedbackPercent;
    Channel input;
    float amount;
    std::vector<Cluster> clusters;
};

// Send of an impulse into the left line: the cross-fed cells take the mono sum.
double firstSend(const EchoCase& c) { return c.cell == kClean ? c.amount : 0.5 * c.amount; }

const double fb = 50.0f * 0.0095f;

std::vector<EchoCase> echoCases() {
    const double w = 0.85;  // wet level
    return {
        {"Clean, no feedback", kClean, 0.0f, kLeft, 1.0f, {{kLeft, D, w}}},
        {"Clean, no feedback, amount 0.5", kClean, 0.0f, kLeft, 0.5f, {{kLeft, D, w * 0.5}}},
        {"Clean recirculates each channel into itself",
         kClean,
         50.0f,
         kLeft,
         1.0f,
         {{kLeft, D, w}, {kLeft, 2 * D, w * fb}, {kLeft, 3 * D, w * fb * fb}}},
        {"Clean, right input",
         kClean,
         50.0f,
         kRight,
         1.0f,
         {{kRight, D, w}, {kRight, 2 * D, w * fb}}},
        {"Ping Pong, no feedback", kPingPong, 0.0f, kLeft, 1.0f, {{kLeft, D, w * 0.5}}},
        {"Ping Pong, right input comes out left",
         kPingPong,
         0.0f,
         kRight,
         1.0f,
         {{kLeft, D, w * 0.5}}},
        {"Ping Pong alternates",
         kPingPong,
         50.0f,
         kLeft,
         1.0f,
         {{kLeft, D, w * 0.5},
          {kRight, 2 * D, w * 0.5 * fb},
          {kLeft, 3 * D, w * 0.5 * fb * fb},
          {kRight, 4 * D, w * 0.5 * fb * fb * fb}}},
        {"Split, no feedback", kSplit, 0.0f, kLeft, 1.0f, {{kLeft, D, w * 0.5}}},
        {"Split reads the right line 1.5 times further back",
         kSplit,
         50.0f,
         kLeft,
         1.0f,
         {{kLeft, D, w * 0.5},
          {kRight, 5 * D / 2, w * 0.5 * fb},
          {kLeft, 7 * D / 2, w * 0.5 * fb * fb},
          {kRight, 5 * D, w * 0.5 * fb * fb * fb}}},
    };
}

// Each echo is a short burst (the low-pass rings for a few dozen samples,
// then its states flush to zero); between them the outputs are exactly 0.
constexpr int64_t kClusterLength = 1000;

TEST(EchoFrame, ImpulseComesBackWhereAndAsLoudAsTheVoicingSends) {
    for (const EchoCase& c : echoCases()) {
        CellRig rig(c.cell, kBeat, kSixteenth, c.feedbackPercent, kRate);
        ASSERT_EQ(rig.engine->targetDelay(), static_cast<float>(D));
        int64_t frames = 0;
        for (const Cluster& k : c.clusters) frames = std::max(frames, k.start + kClusterLength);
        std::vector<float> impulse(static_cast<size_t>(frames), 0.0f);
        std::vector<float> none(static_cast<size_t>(frames), 0.0f);
        impulse[0] = 1.0f;
        const Stereo out =
            c.input == kLeft ? rig.run(impulse, none, c.amount) : rig.run(none, impulse, c.amount);

        // The first echo is the 12 kHz low-passed send at 0.85, to the bit.
        Biquad lowPass = rig.state().filterALeft;
        lowPass.clearState();
        const std::vector<float>& first = c.clusters[0].channel == kLeft ? out.left : out.right;
        for (int64_t j = 0; j < 40; ++j) {
            const float send = j == 0 ? static_cast<float>(firstSend(c)) : 0.0f;
            EXPECT_EQ(first[static_cast<size_t>(D + j)], 0.85f * lowPass.step(send))
                << c.what << ", frame " << D + j;
        }

        for (Channel channel : {kLeft, kRight}) {
            const std::vector<float>& y = channel == kLeft ? out.left : out.right;
            std::vector<bool> inCluster(static_cast<size_t>(frames), false);
            for (const Cluster& k : c.clusters) {
                if (k.channel != channel) continue;
                double sum = 0.0;
                for (int64_t n = k.start; n < k.start + kClusterLength; ++n) {
                    sum += y[static_cast<size_t>(n)];
                    inCluster[static_cast<size_t>(n)] = true;
                }
                EXPECT_NEAR(sum, k.level, 1e-5 * k.level) << c.what << ", echo at " << k.start;
                EXPECT_NE(y[static_cast<size_t>(k.start)], 0.0f)
                    << c.what << ", echo at " << k.start;
            }
            // Frame 0 carries the dry impulse at 1 - 0.3 a.
            const float dry = channel == c.input ? 1.0f - 0.3f * c.amount : 0.0f;
            EXPECT_FLOAT_EQ(y[0], dry) << c.what;
            size_t stray = 0;
            for (int64_t n = 1; n < frames; ++n) {
                if (!inCluster[static_cast<size_t>(n)] && y[static_cast<size_t>(n)] != 0.0f)
                    ++stray;
            }
            EXPECT_EQ(stray, 0u) << c.what << (channel == kLeft ? ", left" : ", right");
        }
    }
}

// The dry signal is lowered by 0.3 a; at amount 0 it passes unchanged while
// the echo already in the line is still added at 0.85.
TEST(EchoFrame, AmountLowersTheDrySignalAndSetsOnlyTheSend) {
    const float amounts[] = {1.0f, 0.5f, 0.0f};
    for (float a : amounts) {
        CellRig rig(kClean, kBeat, kSixteenth, 0.0f, kRate);
        const std::vector<float> dry(D, 0.25f);
        const Stereo out = rig.run(dry, dry, a);
        for (int64_t n = 0; n < D; ++n) {
            ASSERT_FLOAT_EQ(out.left[static_cast<size_t>(n)], 0.25f * (1.0f - 0.3f * a)) << a;
            ASSERT_FLOAT_EQ(out.right[static_cast<size_t>(n)], 0.25f * (1.0f - 0.3f * a)) << a;
        }
    }

    CellRig rig(kClean, kBeat, kSixteenth, 0.0f, kRate);
    rig.run({1.0f}, {0.0f}, 1.0f);
    const std::vector<float> dry(2 * D, 0.25f);
    const Stereo out = rig.run(dry, dry, 0.0f);
    Biquad lowPass = rig.state().filterALeft;
    lowPass.clearState();
    for (int64_t j = 0; j < 40; ++j) {
        const float wet = lowPass.step(j == 0 ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(out.left[static_cast<size_t>(D - 1 + j)], 0.25f + 0.85f * wet) << j;
    }
    // Nothing of the dry signal entered the lines at amount 0.
    for (int64_t n = D + 39; n < 2 * D; ++n)
        ASSERT_EQ(out.left[static_cast<size_t>(n)], 0.25f) << n;
    for (int64_t n = 0; n < 2 * D; ++n) ASSERT_EQ(out.right[static_cast<size_t>(n)], 0.25f) << n;
}

// A wet sample far beyond 1 at full feedback goes back into the line at the
// limiter's ceiling of 0.9.
TEST(EchoFrame, FeedbackIntoTheLineIsLimited) {
    CellRig rig(kClean, kBeat, kSixteenth, 100.0f, kRate);
    std::vector<float> loud(D + 10, 0.0f);
    loud[0] = 40.0f;
    rig.run(loud, loud);
    const DelayLine& line = rig.state().delayLeft;
    EXPECT_EQ(line.buffer[0], 40.0f);
    EXPECT_EQ(line.buffer[D], 0.9f);
    EXPECT_EQ(line.buffer[D + 1], 0.9f);
    for (int64_t n = D; n < D + 10; ++n)
        EXPECT_LE(std::fabs(line.buffer[static_cast<size_t>(n)]), 0.9f);
}

// After a reset the delay sits at its target; a new division is approached
// by a one-pole glide of 0.0006 per frame, not a jump. In single precision
// the step rounds away once it is below half an ulp of the delay, so near
// 12000 the glide comes to rest 0.8 samples short of its target.
TEST(EchoFrame, DelayGlidesToANewDivision) {
    CellRig rig(kClean, kBeat, kSixteenth, 0.0f, kRate);
    EXPECT_EQ(rig.state().currentDelay, 6000.0f);
    rig.engine->setParameterPlain(kSpeedParameter, 5.0f);  // "1/8": 12000 frames
    rig.run({0.0f}, {0.0f});
    EXPECT_NEAR(rig.state().currentDelay, 6003.6, 1e-3);
    int64_t done = 1;
    for (int64_t until : {64, 1667, 10000}) {
        rig.run(silence(static_cast<size_t>(until - done)),
                silence(static_cast<size_t>(until - done)));
        done = until;
        const double expected =
            12000.0 - 6000.0 * std::pow(1.0 - 0.0006, static_cast<double>(until));
        EXPECT_NEAR(rig.state().currentDelay, expected, 0.05) << until;
    }
    rig.run(silence(30000), silence(30000));
    const float settled = rig.state().currentDelay;
    EXPECT_LT(settled, 12000.0f);
    EXPECT_GT(settled, 12000.0f - 0.5f * 0.0009765625f / 0.0006f - 0.01f);
    rig.run(silence(1000), silence(1000));
    EXPECT_EQ(rig.state().currentDelay, settled);
}

// An impulse sent while the delay glides comes back at the glided delay.
TEST(EchoFrame, EchoDuringTheGlideArrivesBetweenTheOldAndNewDelay) {
    CellRig rig(kClean, kBeat, kSixteenth, 0.0f, kRate);
    rig.engine->setParameterPlain(kSpeedParameter, 5.0f);
    std::vector<float> impulse(14000, 0.0f);
    impulse[0] = 1.0f;
    const Stereo out = rig.run(impulse, silence(14000));
    // The read point n - P(n) reaches the impulse where n = 12000 - 6000 * 0.9994^n.
    double n = 6000.0;
    for (int i = 0; i < 100; ++i) n = 12000.0 - 6000.0 * std::pow(0.9994, n);
    int64_t first = -1;
    for (int64_t k = 1; k < 14000 && first < 0; ++k) {
        if (out.left[static_cast<size_t>(k)] != 0.0f) first = k;
    }
    EXPECT_NEAR(static_cast<double>(first), n, 2.0);
}

}  // namespace
}  // namespace vok::test
