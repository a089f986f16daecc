// Ghost, Ducked and Rota: a diffused first echo, echoes ducked under the
// input, and the two-beat auto-pan.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/CellRig.h"

namespace vok::test {
namespace {

// Spread of an echo around its centre of energy, in samples.
double rmsWidth(const std::vector<double>& wet) {
    double energy = 0.0, centre = 0.0;
    for (size_t n = 0; n < wet.size(); ++n) energy += wet[n] * wet[n], centre += n * wet[n] * wet[n];
    centre /= energy;
    double spread = 0.0;
    for (size_t n = 0; n < wet.size(); ++n) spread += (n - centre) * (n - centre) * wet[n] * wet[n];
    return std::sqrt(spread / energy);
}

// An impulse comes back as a dense burst with the energy of a plain
// low-passed echo (the stages are allpass) but no loud single sample, spread
// at least over the stages' summed lengths, differently on each side.
TEST(GhostVoicing, FirstEchoIsABurstNotAClick) {
    constexpr int D = 5000;
    constexpr int span = 20000;
    CellRig rig(kGhost, static_cast<float>(D), kQuarter, 0.0f);
    Biquad lowPass = rig.state().filterALeft;
    std::vector<float> in = silence(D + span);
    in[0] = 1.0f;
    const Stereo out = rig.run(in, in);

    std::vector<double> click(span);
    for (int n = 0; n < span; ++n) click[n] = lowPass.step(n == 0 ? 1.0f : 0.0f);
    const double clickPeak = *std::max_element(click.begin(), click.end());
    double clickEnergy = 0.0;
    for (double v : click) clickEnergy += v * v;

    const int lengths[2] = {426 + 1137 + 321 + 831, 457 + 1168 + 352 + 862};
    const int shortest[2] = {321, 352};
    const std::vector<float>* channels[2] = {&out.left, &out.right};
    for (int side = 0; side < 2; ++side) {
        const std::vector<float>& o = *channels[side];
        for (int n = 1; n < D; ++n) ASSERT_EQ(o[n], 0.0f);
        double energy = 0.0, peak = 0.0;
        int first = -1, last = -1, dense = 0;
        for (int n = 0; n < span; ++n) {
            const double wet = o[D + n] / 0.85;
            energy += wet * wet;
            peak = std::max(peak, std::fabs(wet));
            if (std::fabs(wet) > 0.01 * clickPeak) {
                if (first < 0) first = n;
                last = n;
                ++dense;
            }
        }
        EXPECT_NEAR(energy / clickEnergy, 1.0, 0.02) << "side " << side;
        EXPECT_LT(peak, 0.3 * clickPeak) << "side " << side;
        EXPECT_EQ(first, 0) << "side " << side;
        EXPECT_GE(last - first, lengths[side]) << "side " << side;
        EXPECT_GT(dense, 100) << "side " << side;
        // Until the shortest stage's delay has passed, only the direct path,
        // (-0.6)^4 of the click, is heard; then the first delayed path joins,
        // 0.64 (-0.6)^3 of it.
        for (int n = 0; n < shortest[side]; ++n)
            ASSERT_NEAR(o[D + n] / 0.85, 0.1296 * click[n], 1e-6) << "side " << side << ", " << n;
        EXPECT_GT(std::fabs(o[D + shortest[side]] / 0.85 - 0.1296 * click[shortest[side]]), 0.1 * click[0])
            << "side " << side;
    }
    EXPECT_NE(std::vector<float>(out.left.begin() + D, out.left.end()),
              std::vector<float>(out.right.begin() + D, out.right.end()));
}

// What feeds back is the smeared echo, so the second repeat is wider still.
TEST(GhostVoicing, EachRepeatIsMoreDiffuse) {
    constexpr int D = 30000;
    CellRig rig(kGhost, static_cast<float>(D), kQuarter, 50.0f);
    std::vector<float> in = silence(3 * D);
    in[0] = 1.0f;
    const Stereo out = rig.run(in, in);
    std::vector<double> first(out.left.begin() + D, out.left.begin() + 2 * D);
    std::vector<double> second(out.left.begin() + 2 * D, out.left.begin() + 3 * D);
    EXPECT_GT(rmsWidth(second), 1.3 * rmsWidth(first));
}

// A steady input of 0.2 holds the echoes at 0.13 of their level; once it
// stops the envelope falls with its 220 ms release and they swell to 1.3.
// The envelope follows the input before the amount: at amount 0.5 the send,
// and so the echo, is 0.1, while the ducking is that of 0.2.
TEST(DuckedVoicing, EchoesDuckUnderTheInputAndRecoverAfterIt) {
    constexpr int D = 110000;
    constexpr int inputEnd = D + 25000;
    CellRig rig(kDucked, static_cast<float>(D), kQuarter, 0.0f);
    std::vector<float> in(inputEnd, 0.2f);
    in.resize(2 * D + 25000, 0.0f);
    constexpr float amount = 0.5f;
    const Stereo out = rig.run(in, in, amount);

    // The echo is the unfiltered delayed send, 0.1 from D to inputEnd + D.
    const float echo = 0.2f * amount;
    const int loud = D + 20000;
    EXPECT_NEAR(wetOf(out.left[loud], in[loud], amount) / echo, 0.13f, 1e-4f);
    EXPECT_NEAR(wetOf(out.right[loud], in[loud], amount) / echo, 0.13f, 1e-4f);

    float previous = 0.0f;
    int halfWay = -1;
    for (int n = inputEnd; n < inputEnd + D; ++n) {
        const float level = out.left[n] / 0.85f / echo;
        ASSERT_GE(level, previous) << "frame " << n;
        if (halfWay < 0 && level >= 0.65f) halfWay = n - inputEnd;
        previous = level;
    }
    EXPECT_NEAR(previous, 1.3f, 1e-3f);
    const double halfWaySeconds = halfWay / 44100.0;
    EXPECT_GT(halfWaySeconds, 0.2);
    EXPECT_LT(halfWaySeconds, 0.27);
}

// The mono echo of a left-only input pans with the beat position, mid-call:
// right at beat 0.5, centre at beat 1, left at beat 1.5.
TEST(RotaVoicing, PanFollowsTheBeat) {
    constexpr float samplesPerBeat = 6000.0f;  // beat points fall inside calls
    CellRig rig(kRota, samplesPerBeat, kSixteenth, 0.0f);
    const std::vector<float> in(12000, 0.5f);
    const Stereo out = rig.run(in, silence(in.size()));
    struct Point {
        double beat;
        float leftGain, rightGain;
    };
    const Point points[] = {{0.5, 0.0f, 1.4f}, {1.0, 1.05f, 1.05f}, {1.5, 1.4f, 0.0f}};
    const float mono = 0.5f * 0.5f;  // the settled low-passed left echo, halved
    for (const Point& p : points) {
        const int n = static_cast<int>(p.beat * samplesPerBeat);
        EXPECT_NEAR(wetOf(out.left[n], in[n], 1.0f) / mono, p.leftGain, 1e-4f) << "beat " << p.beat;
        EXPECT_NEAR(out.right[n] / 0.85f / mono, p.rightGain, 1e-4f) << "beat " << p.beat;
    }
}

}  // namespace
}  // namespace vok::test
