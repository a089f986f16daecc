// Pitch Up, Pitch Down and Reverse: the pitch of the repeats and the
// reversed, faded segments that are heard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/CellRig.h"

namespace vok::test {
namespace {

// Power of a Hann-windowed stretch of samples at one frequency (Goertzel).
double powerAt(const std::vector<double>& windowed, double hz, double rate) {
    const double coefficient = 2.0 * std::cos(2.0 * kPi * hz / rate);
    double s1 = 0.0, s2 = 0.0;
    for (double x : windowed) {
        const double s0 = x + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
}

// The power-weighted mean frequency of a Hann-windowed stretch within
// lo..hi Hz. The crossfading taps turn a shifted tone into a comb of lines
// around the shifted frequency, so the centre of the comb is its pitch.
double centreFrequency(const std::vector<float>& x, size_t first, size_t count, double lo, double hi,
                       double rate = 44100.0) {
    std::vector<double> windowed(count);
    for (size_t n = 0; n < count; ++n)
        windowed[n] = x[first + n] * (0.5 - 0.5 * std::cos(2.0 * kPi * static_cast<double>(n) / count));
    double weighted = 0.0, total = 0.0;
    for (double f = lo; f <= hi; f += 0.25) {
        const double p = powerAt(windowed, f, rate);
        weighted += f * p;
        total += p;
    }
    return weighted / total;
}

struct PitchCase {
    const char* name;
    int32_t cell;
    double ratio;
    double windowSeconds;
};

// A 441 Hz tone comes back at r times its frequency, and the repeat of the
// repeat at r squared: the shifted signal is what circulates. One of the two
// taps wraps every W / (2 |1 - r|) samples, so the echo is a comb of lines
// that far apart in frequency; its centre lies within half a line of the
// pitch.
TEST(PitchShiftVoicings, RepeatsClimbOrFallByTheRatio) {
    const PitchCase cases[] = {{"Pitch Up", kPitchUp, 1.4983, 0.04}, {"Pitch Down", kPitchDown, 0.5, 0.07}};
    constexpr int D = 20000;
    constexpr double f0 = 441.0;
    for (const PitchCase& c : cases) {
        CellRig rig(c.cell, static_cast<float>(D), kQuarter, 60.0f);
        std::vector<float> in = sine(16000, f0, 0.5f);
        in.resize(2 * D + 24000, 0.0f);
        const Stereo out = rig.run(in, in);
        const double once = f0 * c.ratio, twice = once * c.ratio;
        const double first = centreFrequency(out.left, D + 4000, 8192, 0.75 * once, 1.25 * once);
        const double second = centreFrequency(out.right, 2 * D + 6000, 8192, 0.75 * twice, 1.25 * twice);
        const double lineSpacing = 2.0 * std::fabs(1.0 - c.ratio) / c.windowSeconds;
        EXPECT_NEAR(first, once, 0.5 * lineSpacing) << c.name;
        EXPECT_NEAR(second, twice, 0.5 * lineSpacing) << c.name;
    }
}

// Gain at a position of a segment: 96-sample linear fades at both ends.
float segmentFade(int position, int length) {
    return std::min(static_cast<float>(std::min(length - 1 - position, position)) / 96.0f, 1.0f);
}

// A rising ramp recorded during one segment is heard falling during the
// next, under 96-sample fades at both ends. While it leaves the delay line
// nothing is heard: that segment plays back the one before, which was silent.
TEST(ReverseVoicing, RisingRampComesBackFalling) {
    constexpr int L = 2000;  // echo time and segment length
    CellRig rig(kReverse, static_cast<float>(L), kQuarter, 0.0f);
    std::vector<float> left(L), right(L);
    for (int n = 0; n < L; ++n) {
        left[n] = static_cast<float>(n + 1) / L;
        right[n] = -0.5f * left[n];
    }
    const std::vector<float> inLeft = left, inRight = right;
    left.resize(4 * L, 0.0f);
    right.resize(4 * L, 0.0f);
    const Stereo out = rig.run(left, right);
    for (int n = L; n < 2 * L; ++n) ASSERT_EQ(out.left[n], 0.0f) << "frame " << n;
    for (int p = 0; p < L; ++p) {
        const float fade = segmentFade(p, L);
        ASSERT_EQ(out.left[2 * L + p], 0.85f * (fade * inLeft[L - 1 - p])) << "position " << p;
        ASSERT_EQ(out.right[2 * L + p], 0.85f * (fade * inRight[L - 1 - p])) << "position " << p;
    }
    EXPECT_EQ(out.left[2 * L + 96], 0.85f * inLeft[L - 1 - 96]);
}

// Whatever is playing, the first and last frame of every segment carry no
// echo, so the cuts never click.
TEST(ReverseVoicing, SegmentBoundariesAreSilent) {
    constexpr int L = 2000;
    CellRig rig(kReverse, static_cast<float>(L), kQuarter, 70.0f);
    const std::vector<float> in = noise(6 * L, 0.5f);
    const Stereo out = rig.run(in, in);
    int heard = 0;
    for (int n = L; n < 6 * L; ++n) {
        const int position = n % L;
        const float dry = in[n] * (1.0f - 0.3f * 1.0f);
        if (position == 0 || position == L - 1)
            ASSERT_EQ(out.left[n], dry) << "frame " << n;
        else if (out.left[n] != dry)
            ++heard;
    }
    // Reversed audio starts two segments in: the first recorded one is silence.
    EXPECT_GT(heard, 4 * (L - 2) - 10);
}

// Echo times below 65 samples play 64-sample segments, whose fades meet
// before reaching full gain.
TEST(ReverseVoicing, ShortestSegmentPeaksAtThirtyOneNinetySixths) {
    CellRig rig(kReverse, 400.0f, kThirtySecond, 0.0f);  // a 50-sample echo
    ASSERT_EQ(rig.engine->targetDelay(), 50.0f);
    const std::vector<float> in(4000, 0.5f);
    const Stereo out = rig.run(in, in);
    const float peak = 31.0f / 96.0f * 0.5f;
    float loudest = 0.0f;
    for (int n = 256; n < 4000; ++n) {
        const float wet = wetOf(out.left[n], in[n], 1.0f);
        loudest = std::max(loudest, wet);
        const int position = n % 64;
        if (position == 31 || position == 32) {
            EXPECT_NEAR(wet, peak, 1e-6f) << "frame " << n;
        }
        if (position == 0 || position == 63) {
            EXPECT_NEAR(wet, 0.0f, 1e-6f) << "frame " << n;
        }
    }
    EXPECT_NEAR(loudest, peak, 1e-6f);
}

// A new integer echo time restarts the recording: the next segment is the
// delayed signal played forward under the fades, the one after it that
// segment backwards.
TEST(ReverseVoicing, NewSegmentLengthPlaysForwardFirst) {
    constexpr int L = 1024;
    CellRig rig(kReverse, 2000.0f, kQuarter, 0.0f);
    rig.run(noise(4000, 0.5f), noise(4000, 0.5f, 7u));
    rig.setTempo(static_cast<float>(L));  // the echo glides from 2000 toward L samples
    Reverser& reverser = rig.state().reverser;
    const Stereo forward = rig.run(silence(L), silence(L));
    ASSERT_EQ(reverser.segmentLength, L);
    ASSERT_TRUE(reverser.ready);
    const int recorded = reverser.writingSecondHalf ? 0 : reverser.halfSize;
    std::vector<float> taken(L);
    for (int p = 0; p < L; ++p) {
        taken[p] = reverser.bufferLeft[recorded + p];
        const float fade = segmentFade(p, L);
        ASSERT_EQ(forward.left[p], 0.85f * (fade * taken[p])) << "position " << p;
    }
    EXPECT_GT(*std::max_element(taken.begin(), taken.end()), 0.1f);
    const Stereo backward = rig.run(silence(L), silence(L));
    for (int p = 0; p < L; ++p) {
        const float fade = segmentFade(p, L);
        ASSERT_EQ(backward.left[p], 0.85f * (fade * taken[L - 1 - p])) << "position " << p;
    }
}

}  // namespace
}  // namespace vok::test
