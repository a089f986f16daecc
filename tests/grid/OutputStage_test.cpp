// The output stage after the cells: gain targets and smoothing, the guard
// against infinite and NaN samples, and how the channels are written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "grid/OutputGain.h"
#include "grid/RecordingGrid.h"

namespace vok::test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kMax = std::numeric_limits<float>::max();

// Compares representations instead of values: == treats 0.0 and -0.0 as equal, their bits differ.
// memcpy reads the bits without breaking the aliasing rules.
uint32_t bitsOf(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// A prepared grid whose cells are all idle, so the output is the input
// through the gain and the clipper.
void makeQuiet(RecordingGrid& grid, double rate = 44100.0) {
    grid.prepare(rate, 128);
    // Set before reset(), so that the grid starts with the selected cell already at amount 0. Mode
    // is left at Single, where the other cells are at 0 anyway.
    grid.setParameterPlain(kMixParameter, 0.0f);
    grid.reset();
}

// The law is 10^(dB / 20): -24 dB gives 10^-1.2, about 0.0631, and 12 dB gives 10^0.6, about 3.98.
// Zero dB has to be exactly 1, with no tolerance.
TEST(OutputGain, TargetsFromDecibels) {
    EXPECT_EQ(decibelsToGain(0.0f), 1.0f);
    EXPECT_NEAR(decibelsToGain(-24.0f), 0.063095726, 5e-10);
    EXPECT_NEAR(decibelsToGain(12.0f), 3.9810719, 5e-8);
}

TEST(OutputGain, ResetStartsAtTheTarget) {
    struct Case {
        float normalizedOutput;
        double gain;
        double tolerance;
    };
    // The default 0 dB reads back as 7.15e-7 dB: a gain one float above 1.
    const Case cases[] = {{0.0f, 0.063095726, 5e-10},
                          {1.0f, 3.9810719, 5e-8},
                          {24.0f / 36.0f, 1.0000001f, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.normalizedOutput);
        RecordingGrid grid;
        grid.prepare(44100.0, 128);
        // The parameter changes between prepare() and reset(), so the gain can match only if
        // reset() takes up the current target instead of gliding to it.
        grid.setParameterNormalized(kOutputParameter, c.normalizedOutput);
        grid.reset();
        EXPECT_NEAR(grid.outputGain, c.gain, c.tolerance);
    }
}

TEST(OutputGain, SmoothsTowardTheTargetWith20msTimeConstant) {
    for (double rate : {44100.0, 48000.0}) {
        SCOPED_TRACE(rate);
        RecordingGrid grid;
        makeQuiet(grid, rate);
        const double start = grid.outputGain;
        // Changed after the reset, unlike in the test above, so the gain has to glide down from
        // about 1 to the -24 dB target.
        grid.setParameterNormalized(kOutputParameter, 0.0f);
        const double target = 0.063095726;
        const int frames = 2000;
        Block block(frames, 0.5f, -0.25f);
        block.run(grid);
        // The share of the gap that survives one frame. The exponent below is i + 1 because the
        // first frame already takes a step. The inputs of 0.5 and -0.25 stay below the clipper's
        // knee at 0.95, so dividing by the input gives the gain itself.
        const double keep = std::exp(-1.0 / (0.02 * rate));
        for (int i = 0; i < frames; ++i) {
            const double gain = target + (start - target) * std::pow(keep, i + 1);
            ASSERT_NEAR(block.outLeft[i], 0.5 * gain, 2e-6) << i;
            ASSERT_NEAR(block.outRight[i], -0.25 * gain, 1e-6) << i;
        }
        // After one time constant the gap has shrunk to 1/e.
        const int tau = static_cast<int>(0.02 * rate);
        // Index tau - 1 is the output after tau steps: 882 frames at 44100 Hz, 960 at 48000 Hz.
        EXPECT_NEAR((block.outLeft[tau - 1] / 0.5 - target) / (start - target), std::exp(-1.0), 1e-3);
    }
}

// The gain is state of the grid, not of a call. Rendering 300 frames at once or as 100 and 200
// must match bit for bit, while the gain is still climbing toward 12 dB.
TEST(OutputGain, SmoothingCarriesAcrossBlocks) {
    RecordingGrid grid;
    makeQuiet(grid);
    grid.setParameterNormalized(kOutputParameter, 1.0f);
    Block whole(300, 0.1f, 0.1f);
    whole.run(grid);

    RecordingGrid split;
    makeQuiet(split);
    split.setParameterNormalized(kOutputParameter, 1.0f);
    Block first(100, 0.1f, 0.1f), second(200, 0.1f, 0.1f);
    first.run(split);
    second.run(split);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(first.outLeft[i], whole.outLeft[i]);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(second.outLeft[i], whole.outLeft[100 + i]);
}

TEST(OutputGuard, NonFiniteSamplesBecomeZeroPerChannel) {
    RecordingGrid grid;
    grid.prepare(44100.0, 128);
    grid.reset();  // Clean sounds, so its hook can plant the bad samples
    grid.onProcess = [](int32_t, float* left, float* right, int32_t frames) {
        // Keeps the fixed indices inside the buffers when a call brings only a few frames.
        if (frames < 8) return;
        left[1] = kNaN;
        right[2] = kInf;
        left[3] = -kInf;
        right[4] = -kNaN;
        left[5] = kMax;  // overflows to infinity through the gain above 1
    };
    Block block(64, 0.25f, -0.5f);
    block.run(grid);
    for (int i = 0; i < 64; ++i) {
        // The bad frames differ between the channels, so a guard that silenced both together would
        // fail on the good one.
        const bool leftBad = i == 1 || i == 3 || i == 5;
        const bool rightBad = i == 2 || i == 4;
        SCOPED_TRACE(i);
        if (leftBad) {
            // Requires positive zero; a -0.0 would pass a comparison by value.
            EXPECT_EQ(bitsOf(block.outLeft[i]), 0u);
        } else {
            // The default gain is one float above 1, so the sample may come back a last bit away
            // from the input.
            EXPECT_FLOAT_EQ(block.outLeft[i], 0.25f);
        }
        if (rightBad) {
            EXPECT_EQ(bitsOf(block.outRight[i]), 0u);
        } else {
            EXPECT_FLOAT_EQ(block.outRight[i], -0.5f);
        }
    }
}

// The counterpart of the test above: at -24 dB the largest float shrinks to about 2e37 and stays
// finite, so it must reach the clipper and come out as 1 instead of being zeroed. 1e6 becomes
// about 63000 and clips too. The right sample at frame 1 is left untouched and stays silent.
TEST(OutputGuard, LargeFiniteSamplesAreClipped) {
    RecordingGrid grid;
    grid.prepare(44100.0, 128);
    grid.setParameterNormalized(kOutputParameter, 0.0f);  // -24 dB: no overflow
    grid.reset();
    grid.onProcess = [](int32_t, float* left, float* right, int32_t) {
        left[0] = kMax;
        right[0] = -kMax;
        left[1] = 1e6f;
    };
    Block block(4);
    block.run(grid);
    EXPECT_EQ(block.outLeft[0], 1.0f);
    EXPECT_EQ(block.outRight[0], -1.0f);
    EXPECT_EQ(block.outLeft[1], 1.0f);
    EXPECT_EQ(block.outRight[1], 0.0f);
}

TEST(OutputStage, NoSampleExceedsOne) {
    RecordingGrid grid;
    makeQuiet(grid);
    grid.setParameterNormalized(kOutputParameter, 1.0f);
    grid.reset();
    Block block(256, 3.0f, -0.9f);
    block.run(grid);
    for (int i = 0; i < 256; ++i) {
        EXPECT_LE(std::fabs(block.outLeft[i]), 1.0f);
        EXPECT_LE(std::fabs(block.outRight[i]), 1.0f);
        // -0.9 times 3.98 is about -3.6, far beyond the knee. The bound shows that the sample is
        // limited near -1, not silenced.
        EXPECT_LT(block.outRight[i], -0.95f);
    }
    EXPECT_EQ(block.outLeft[0], 1.0f);
}

// With one output, or with two that point to the same memory, both channels land in one buffer.
// The right one must be what remains, so it has to be written after the left.
TEST(OutputStage, SharedOutputBufferKeepsTheRightChannel) {
    struct Case {
        int32_t numOutputs;
        bool sameBuffer;
    };
    for (const Case c : {Case{1, false}, Case{2, true}}) {
        SCOPED_TRACE(c.numOutputs);
        RecordingGrid grid;
        makeQuiet(grid);
        // 9 lies outside the clipper's range of -1 to 1, so a sample that was never written cannot
        // pass for output.
        std::vector<float> inL(100, 0.25f), inR(100, -0.5f), out(100, 9.0f), other(100, 9.0f);
        float* inputs[2] = {inL.data(), inR.data()};
        float* outputs[2] = {out.data(), c.sameBuffer ? out.data() : other.data()};
        ProcessContext context;
        context.inputs = inputs;
        context.outputs = outputs;
        context.numInputs = 2;
        context.numOutputs = c.numOutputs;
        context.sampleFrames = 100;
        grid.process(context);
        for (int i = 0; i < 100; ++i) EXPECT_FLOAT_EQ(out[i], -0.5f) << i;
        // With a single output the second pointer must not be used, and its buffer keeps the 9.
        if (!c.sameBuffer) {
            EXPECT_EQ(other[0], 9.0f);
        }
    }
}

// The one input must reach the cells as two equal channels, and the outputs must then agree
// exactly. The default mix keeps cell 0 sounding, so its recorded calls can be compared as well.
TEST(OutputStage, MonoInputFeedsBothChannels) {
    RecordingGrid grid;
    grid.prepare(44100.0, 128);
    grid.reset();
    std::vector<float> in(70), outL(70), outR(70);
    for (int i = 0; i < 70; ++i) in[i] = 0.01f * i;
    float* inputs[1] = {in.data()};
    float* outputs[2] = {outL.data(), outR.data()};
    ProcessContext context;
    context.inputs = inputs;
    context.outputs = outputs;
    context.numInputs = 1;
    context.numOutputs = 2;
    context.sampleFrames = 70;
    grid.process(context);
    for (const HookCall& call : grid.callsOf(HookKind::ProcessCell, 0)) EXPECT_EQ(call.left, call.right);
    for (int i = 0; i < 70; ++i) EXPECT_EQ(outL[i], outR[i]);
}

TEST(OutputStage, InPlaceBuffersAcrossSubBlocks) {
    RecordingGrid grid;
    makeQuiet(grid);
    std::vector<float> left(200), right(200);
    for (int i = 0; i < 200; ++i) {
        left[i] = 0.004f * i;
        right[i] = -0.003f * i;
    }
    // Copies, because process() overwrites the buffers it reads from.
    const std::vector<float> originalLeft = left, originalRight = right;
    float* channels[2] = {left.data(), right.data()};
    ProcessContext context;
    context.inputs = channels;
    context.outputs = channels;
    context.numInputs = 2;
    context.numOutputs = 2;
    // More than the 128 frames given to prepare(), so the grid has to work in pieces. Writing one
    // piece must not disturb input that a later piece still reads. The peaks, about 0.8 and -0.6,
    // stay below the knee, so the output should equal the input.
    context.sampleFrames = 200;
    grid.process(context);
    for (int i = 0; i < 200; ++i) {
        EXPECT_FLOAT_EQ(left[i], originalLeft[i]) << i;
        EXPECT_FLOAT_EQ(right[i], originalRight[i]) << i;
    }
}

}  // namespace
}  // namespace vok::test
