// Preparation, reset, sub-blocks, amount ramps and cell tails of the grid.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "grid/RecordingGrid.h"
#include "grid/SharedSampleRate.h"

namespace vok::test {
namespace {

// Drives a RecordingGrid with blocks of chosen lengths and checks, from its fields and the
// recorded hook calls, when cells are processed, ramped, left to ring out and reset. Settings are
// made through parameters, and a block then moves each amount towards its target by a limited step
// per sub-block. An amount that has come down to zero starts a tail counted in frames, and the
// cell is reset after it. Calling reset() skips the ramp, so tests that need a ramp from zero
// leave it out, and the others use it to start at the target. The call list is cleared before the
// part under test, since it also holds the calls of prepare() and reset().
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Sub-blocks of 64 frames that a ramp of `swing` needs at `rate` when a full
// swing takes 25 ms.
int rampSubBlocks(double swing, double rate) {
    // A last partial step takes a whole sub-block, hence the rounding up: a full swing at 44100 Hz
    // needs 1102.5 frames, or 17.2 sub-blocks, so 18; half a swing needs 9.
    return static_cast<int>(std::ceil(swing * 0.025 * rate / 64.0));
}

TEST(Prepare, RateOutsideTheRangeFallsBackTo44100) {
    struct Case {
        double rate;
        float expected;
    };
    // Both ends of the range, 8000 and 384000, are accepted. A rate outside it is replaced by
    // 44100, not clamped to the nearer end.
    const Case cases[] = {
        {1000.0, 44100.0f},     {500000.0, 44100.0f},    {kNaN, 44100.0f},
        {kInf, 44100.0f},       {-kInf, 44100.0f},       {0.0, 44100.0f},
        {-48000.0, 44100.0f},   {7999.999, 44100.0f},    {8000.0, 8000.0f},
        {384000.0, 384000.0f},  {48000.0, 48000.0f},     {96000.0, 96000.0f},
        // Narrows to 384000 in float, but the range is checked in double.
        {384000.00001, 44100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        RecordingGrid grid;
        // The shared rate outlives a grid, so a value that no case expects is stored first;
        // otherwise a rate left by the case before could satisfy the check.
        sharedSampleRate().store(1.0f);
        grid.prepare(c.rate, 512);
        EXPECT_EQ(grid.sampleRate, c.expected);
        EXPECT_EQ(sharedSampleRate().load(), c.expected);
        ASSERT_EQ(grid.calls.size(), 1u);
        EXPECT_EQ(grid.calls[0].kind, HookKind::PrepareCells);
    }
}

TEST(Prepare, RampAndSmoothingConstants) {
    struct Case {
        double rate;
        double rampRate;         // as stated, to the digits given
        double rampTolerance;
        double gainCoefficient;
        double gainTolerance;
    };
    // The ramp rate is the amount moved per frame, 1 / (0.025 * rate): 1 / 1102.5 at 44100 Hz and
    // 1 / 1200 at 48000 Hz. The gain coefficient is 1 - e^(-1 / (0.02 * rate)), a one-pole
    // smoother with a time constant of 20 ms, or 882 frames at 44100 Hz.
    const Case cases[] = {
        {44100.0, 0.00090702949, 5e-12, 0.0011331439, 5e-11},
        {48000.0, 0.00083333335, 5e-12, 0.0010411143, 5e-11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        RecordingGrid grid;
        grid.prepare(c.rate, 128);
        EXPECT_NEAR(grid.rampRate, c.rampRate, c.rampTolerance);
        EXPECT_NEAR(grid.gainCoefficient, c.gainCoefficient, c.gainTolerance);
    }
    for (double rate : {8000.0, 96000.0, 384000.0}) {
        RecordingGrid grid;
        grid.prepare(rate, 128);
        EXPECT_NEAR(grid.rampRate * 0.025 * rate, 1.0, 1e-6) << rate;
        // 1 - e^x loses the digits below the float spacing near 1.
        EXPECT_NEAR(grid.gainCoefficient, -std::expm1(-1.0 / (0.02 * rate)), 1e-7) << rate;
    }
}

TEST(Prepare, LeavesProcessingStateAlone) {
    RecordingGrid grid;
    grid.prepare(44100.0, 128);
    grid.reset();
    // With the target at zero after a reset at 0.5, one block leaves the amount in mid-ramp, at
    // 0.5 - 64 / 1102.5 = 0.442, and a tail of 44100 frames. Neither is a resting value, so a
    // prepare() that touched them would show.
    grid.setParameterPlain(kMixParameter, 0.0f);
    grid.tailSeconds[0] = 1.0f;
    Block block(64, 0.1f, 0.1f);
    block.context.tempoValid = true;
    block.context.tempo = 140.0;
    block.run(grid);

    const float amount = grid.currentAmounts[0];
    const int32_t tail = grid.tailRemaining[0];
    const float gain = grid.outputGain;
    const float perBeat = grid.samplesPerBeat;
    const double perSample = grid.beatsPerSample;
    const double position = grid.freeBeatPosition;
    grid.calls.clear();

    // The rate changes as well, so anything derived again from it would differ. The tail keeps its
    // frame count, and the tempo figures keep the old rate until a block is run.
    grid.prepare(96000.0, 128);
    EXPECT_EQ(grid.currentAmounts[0], amount);
    EXPECT_EQ(grid.tailRemaining[0], tail);
    EXPECT_TRUE(grid.cellActive[0]);
    EXPECT_EQ(grid.outputGain, gain);
    EXPECT_EQ(grid.samplesPerBeat, perBeat);
    EXPECT_EQ(grid.beatsPerSample, perSample);
    EXPECT_EQ(grid.freeBeatPosition, position);
    // Preparing resets no cell through the grid: that is the cells' own business.
    EXPECT_TRUE(grid.callsOf(HookKind::ResetCell).empty());
    EXPECT_TRUE(grid.callsOf(HookKind::AfterReset).empty());
}

TEST(Prepare, EachInstanceKeepsItsOwnRate) {
    RecordingGrid slow, fast;
    slow.prepare(44100.0, 128);
    fast.prepare(96000.0, 128);
    EXPECT_EQ(slow.sampleRate, 44100.0f);
    EXPECT_EQ(fast.sampleRate, 96000.0f);
    // The shared rate holds that of the grid prepared last, so a grid has to work from its own
    // copy. The figures below would come out alike for both grids if they were taken from the
    // shared one.
    EXPECT_EQ(sharedSampleRate().load(), 96000.0f);

    for (RecordingGrid* grid : {&slow, &fast}) {
        grid->reset();
        grid->tailSeconds[0] = 0.0078125f;  // 2^-7 s: frame counts are exact
        grid->calls.clear();
        Block block(64);
        block.run(*grid);
    }
    EXPECT_EQ(slow.samplesPerBeat, 22050.0f);
    EXPECT_EQ(fast.samplesPerBeat, 48000.0f);
    EXPECT_EQ(slow.tailRemaining[0], 344);  // 344.53 truncated
    // 96000 / 128 = 750 exactly.
    EXPECT_EQ(fast.tailRemaining[0], 750);
    EXPECT_NEAR(slow.rampRate * 0.025 * 44100.0, 1.0, 1e-6);
    EXPECT_NEAR(fast.rampRate * 0.025 * 96000.0, 1.0, 1e-6);

    // Preparing one grid again rewrites the shared rate but leaves the other grid's own rate as it
    // was.
    slow.prepare(44100.0, 128);
    EXPECT_EQ(sharedSampleRate().load(), 44100.0f);
    EXPECT_EQ(fast.sampleRate, 96000.0f);
}

TEST(Reset, CellsStartAtTheirTargets) {
    RecordingGrid grid;
    grid.prepare(44100.0, 128);
    grid.setParameterPlain(kModeParameter, 1.0f);
    grid.setParameterPlain(kFirstAmountParameter + 0, 100.0f);
    grid.setParameterPlain(kFirstAmountParameter + 2, 25.0f);
    grid.setParameterNormalized(kOutputParameter, 0.0f);
    grid.tailSeconds.fill(1.0f);
    Block(256).run(grid);
    ASSERT_GT(grid.freeBeatPosition, 0.0);
    // After 256 frames cell 0 has climbed to about 0.232 and now turns back down. Raising its
    // target to 100 again afterwards leaves it far from the target with a tail pending, so the
    // reset has both to correct.
    grid.setParameterPlain(kFirstAmountParameter + 0, 0.0f);
    Block(64).run(grid);
    ASSERT_GT(grid.tailRemaining[0], 0);
    grid.setParameterPlain(kFirstAmountParameter + 0, 100.0f);
    grid.calls.clear();

    grid.reset();
    // Sixteen cell resets in index order, idle cells included, then one AfterReset call once all
    // of them are done.
    ASSERT_EQ(grid.calls.size(), 17u);
    for (int k = 0; k < kCellCount; ++k) {
        EXPECT_EQ(grid.calls[k].kind, HookKind::ResetCell);
        EXPECT_EQ(grid.calls[k].cell, k);
        EXPECT_EQ(grid.currentAmounts[k], k == 0 ? 1.0f : (k == 2 ? 0.25f : 0.0f)) << k;
        EXPECT_EQ(grid.cellActive[k], k == 0 || k == 2) << k;
        EXPECT_EQ(grid.tailRemaining[k], 0) << k;
    }
    EXPECT_EQ(grid.calls[16].kind, HookKind::AfterReset);
    // 10^(-24 / 20), the lowest output setting. The gain is put there at once instead of being
    // smoothed towards it.
    EXPECT_NEAR(grid.outputGain, 0.063095726, 5e-10);
    EXPECT_EQ(grid.freeBeatPosition, 0.0);

    // No ramp after a reset: the first ramp already holds the targets.
    grid.calls.clear();
    Block(64).run(grid);
    const HookCall first = grid.callsOf(HookKind::ProcessCell, 0).at(0);
    const HookCall third = grid.callsOf(HookKind::ProcessCell, 2).at(0);
    for (float v : first.ramp) EXPECT_EQ(v, 1.0f);
    for (float v : third.ramp) EXPECT_EQ(v, 0.25f);
}

TEST(SubBlocks, BlockIsCutIntoAtMost64Frames) {
    struct Case {
        int32_t frames;
        std::vector<int32_t> subBlocks;
    };
    // 130 frames exceed the 128 given to prepare() and are cut up like any other length. The cases
    // around 64 catch an empty or a missing last sub-block.
    const Case cases[] = {
        {130, {64, 64, 2}}, {1, {1}}, {64, {64}}, {65, {64, 1}}, {128, {64, 64}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        RecordingGrid grid;
        grid.prepare(44100.0, 128);
        grid.reset();
        grid.calls.clear();
        Block(c.frames).run(grid);
        std::vector<int32_t> frames;
        for (const HookCall& call : grid.callsOf(HookKind::ProcessCell, 0)) {
            frames.push_back(call.frames);
            EXPECT_TRUE(call.workBuffers);
        }
        EXPECT_EQ(frames, c.subBlocks);
        // BeginBlock comes once for the whole block, however many sub-blocks follow.
        EXPECT_EQ(grid.callsOf(HookKind::BeginBlock).size(), 1u);
    }
}

TEST(SubBlocks, OneFrameRampHoldsTheNewAmount) {
    RecordingGrid grid;
    grid.prepare(44100.0, 128);
    // There is no reset before this, so the amount starts at zero and one frame moves it by a
    // single step, 1 / 1102.5. The lone ramp value must be the end of the step, not its start.
    Block(1).run(grid);
    const auto calls = grid.callsOf(HookKind::ProcessCell, 0);
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].ramp.size(), 1u);
    EXPECT_EQ(calls[0].ramp[0], grid.currentAmounts[0]);
    EXPECT_NEAR(calls[0].ramp[0], 1.0 / (0.025 * 44100.0), 1e-9);
}

TEST(SubBlocks, CellsRunInSeriesOnTheInput) {
    RecordingGrid grid;
    grid.prepare(44100.0, 128);
    grid.setParameterPlain(kModeParameter, 1.0f);
    grid.setParameterPlain(kFirstAmountParameter + 1, 50.0f);
    grid.setParameterPlain(kFirstAmountParameter + 4, 50.0f);
    grid.reset();
    // Cell 1 shifts the channels in opposite directions, so that its effect is visible in what
    // cell 4 receives and swapped channels would be noticed.
    grid.onProcess = [](int32_t cell, float* left, float* right, int32_t frames) {
        if (cell != 1) return;
        for (int32_t i = 0; i < frames; ++i) {
            left[i] += 0.25f;
            right[i] -= 0.25f;
        }
    };
    grid.calls.clear();
    Block block(130);
    for (int i = 0; i < 130; ++i) {
        block.inLeft[i] = 0.001f * i;
        block.inRight[i] = -0.002f * i;
    }
    block.run(grid);

    std::vector<int32_t> order;
    for (const HookCall& call : grid.callsOf(HookKind::ProcessCell)) order.push_back(call.cell);
    // Each sub-block passes through both cells before the next one starts; cell 1 does not run
    // over the whole block first.
    EXPECT_EQ(order, (std::vector<int32_t>{1, 4, 1, 4, 1, 4}));

    const auto first = grid.callsOf(HookKind::ProcessCell, 1);
    const auto second = grid.callsOf(HookKind::ProcessCell, 4);
    int offset = 0;
    for (size_t j = 0; j < first.size(); ++j) {
        for (int32_t i = 0; i < first[j].frames; ++i) {
            // The recorded samples are those the cell was given, before onProcess altered them.
            // Cell 1 therefore shows the plain input and cell 4 the input with the shift.
            EXPECT_EQ(first[j].left[i], block.inLeft[offset + i]);
            EXPECT_EQ(first[j].right[i], block.inRight[offset + i]);
            EXPECT_EQ(second[j].left[i], block.inLeft[offset + i] + 0.25f);
            EXPECT_EQ(second[j].right[i], block.inRight[offset + i] - 0.25f);
            EXPECT_FLOAT_EQ(block.outLeft[offset + i], block.inLeft[offset + i] + 0.25f);
            EXPECT_FLOAT_EQ(block.outRight[offset + i], block.inRight[offset + i] - 0.25f);
        }
        offset += first[j].frames;
    }
    // Shows that the comparison covered the whole block; with too few recorded calls the loops
    // above would pass without having checked every frame.
    EXPECT_EQ(offset, 130);
}

TEST(SubBlocks, IdleCellsCostNothing) {
    RecordingGrid grid;
    grid.prepare(44100.0, 128);
    grid.reset();
    grid.calls.clear();
    Block(300).run(grid);
    for (const HookCall& call : grid.calls) {
        EXPECT_NE(call.kind, HookKind::ResetCell);
        if (call.kind == HookKind::ProcessCell) {
            EXPECT_EQ(call.cell, 0);
        }
    }
    // 300 frames make four full sub-blocks and one of 44.
    EXPECT_EQ(grid.tailQueries, 5);  // once per sounding sub-block
}

TEST(SubBlocks, TargetsAreReadOncePerBlock) {
    RecordingGrid grid;
    grid.prepare(44100.0, 128);
    grid.reset();
    // The mix is raised while the first of three sub-blocks is being processed. The later two must
    // still hold 0.5, and the change takes effect in the next block.
    grid.onProcess = [&grid](int32_t, float*, float*, int32_t) {
        grid.setParameterPlain(kMixParameter, 100.0f);
    };
    grid.calls.clear();
    Block(192).run(grid);
    for (const HookCall& call : grid.callsOf(HookKind::ProcessCell, 0)) {
        for (float v : call.ramp) EXPECT_EQ(v, 0.5f);
    }
    grid.calls.clear();
    Block(64).run(grid);
    EXPECT_GT(grid.callsOf(HookKind::ProcessCell, 0).at(0).ramp.back(), 0.5f);
}

TEST(SubBlocks, BeginBlockComesBeforeTheTargets) {
    RecordingGrid grid;
    grid.prepare(44100.0, 128);
    grid.reset();
    grid.onBeginBlock = [&grid] { grid.setParameterPlain(kMixParameter, 100.0f); };
    grid.calls.clear();
    Block block(64);
    block.context.tempoValid = true;
    block.context.tempo = 140.0;
    block.run(grid);
    ASSERT_EQ(grid.calls.front().kind, HookKind::BeginBlock);
    // 60 / 140 * 44100 = 18900: the block's tempo is already worked out when BeginBlock runs. The
    // mix set there still reaches this block's targets, so the order is tempo, BeginBlock,
    // targets.
    EXPECT_EQ(grid.calls.front().samplesPerBeat, 18900.0f);
    EXPECT_GT(grid.callsOf(HookKind::ProcessCell, 0).at(0).ramp.back(), 0.5f);
}

// Checks one sub-block's ramp: linear from `from`, ending near the amount the
// grid stored, which moved by at most the rate limit.
void expectLinearRamp(const HookCall& call, float from, float to) {
    const double n = call.frames;
    for (int32_t i = 0; i < call.frames; ++i) {
        // The factor is i + 1 because frame 0 is already one step away from the old amount and the
        // last frame holds the new one. Consecutive sub-blocks thus join without repeating a
        // value.
        EXPECT_NEAR(call.ramp[i], from + (to - from) * (i + 1) / n, 1e-6) << "frame " << i;
    }
}

TEST(Ramps, ZeroToOneAtTheRateLimit) {
    for (double rate : {44100.0, 48000.0, 8000.0}) {
        SCOPED_TRACE(rate);
        RecordingGrid grid;
        grid.prepare(rate, 64);
        grid.setParameterPlain(kMixParameter, 100.0f);
        const int expectedBlocks = rampSubBlocks(1.0, rate);
        const double slope = 1.0 / (0.025 * rate);
        float previous = 0.0f;
        // Two sub-blocks more than needed, to see that the amount stays at the target once it is
        // there.
        for (int j = 1; j <= expectedBlocks + 2; ++j) {
            grid.calls.clear();
            Block(64).run(grid);
            const HookCall call = grid.callsOf(HookKind::ProcessCell, 0).at(0);
            const float reached = grid.currentAmounts[0];
            expectLinearRamp(call, previous, reached);
            // Before the last step the amount moves by the full limit. At 44100 Hz, 17 sub-blocks
            // reach 0.987, and the 18th covers just the remaining 0.013 and must land on exactly
            // 1.
            if (j < expectedBlocks) {
                EXPECT_LT(reached, 1.0f) << "sub-block " << j;
                EXPECT_NEAR(reached - previous, 64.0 * slope, 1e-6);
                EXPECT_NEAR(call.ramp[1] - call.ramp[0], slope, 1e-7);
            } else {
                EXPECT_EQ(reached, 1.0f) << "sub-block " << j;
                EXPECT_NEAR(call.ramp.back(), 1.0f, 1e-7);
            }
            if (j > expectedBlocks) {
                for (float v : call.ramp) EXPECT_EQ(v, 1.0f);
            }
            previous = reached;
        }
    }
}

TEST(Ramps, At44100OneIsReachedInThe18thSubBlock) {
    RecordingGrid grid;
    grid.prepare(44100.0, 64);
    grid.setParameterPlain(kMixParameter, 100.0f);
    for (int j = 1; j <= 17; ++j) Block(64).run(grid);
    EXPECT_LT(grid.currentAmounts[0], 1.0f);
    Block(64).run(grid);
    EXPECT_EQ(grid.currentAmounts[0], 1.0f);

    // A long block is cut into the same sub-blocks.
    for (int32_t frames : {1088, 1152}) {
        // 1088 frames are 17 sub-blocks and fall short of the target; 1152 are 18 and reach it.
        RecordingGrid single;
        single.prepare(44100.0, 64);
        single.setParameterPlain(kMixParameter, 100.0f);
        Block(frames).run(single);
        EXPECT_EQ(single.currentAmounts[0] == 1.0f, frames == 1152) << frames;
    }
}

TEST(Ramps, DownToZeroAndPartialSwings) {
    struct Case {
        float fromPercent;
        float toPercent;
    };
    for (const Case c : {Case{100.0f, 0.0f}, Case{50.0f, 0.0f}, Case{0.0f, 50.0f}, Case{50.0f, 80.0f}}) {
        SCOPED_TRACE(testing::Message() << c.fromPercent << " -> " << c.toPercent);
        RecordingGrid grid;
        grid.prepare(44100.0, 64);
        grid.setParameterPlain(kMixParameter, c.fromPercent);
        // Puts the amount at the starting percentage without a ramp, so that the next change of
        // the mix is the whole swing.
        grid.reset();
        const float start = grid.currentAmounts[0];
        grid.setParameterPlain(kMixParameter, c.toPercent);
        const float goal = grid.cellAmount(0);
        // The limit applies to the distance moved, so a shorter swing takes less time: 18
        // sub-blocks for 100 to 0, 9 for either swing of 50, and 6 for 50 to 80.
        const int expectedBlocks =
            rampSubBlocks(std::fabs(static_cast<double>(goal) - start), 44100.0);
        for (int j = 1; j <= expectedBlocks; ++j) {
            Block(64).run(grid);
            if (j < expectedBlocks) {
                EXPECT_NE(grid.currentAmounts[0], goal) << j;
            }
        }
        EXPECT_EQ(grid.currentAmounts[0], goal);
    }
}

// A tail of 2^-7 s: 344.53 frames at 44100 Hz (truncated to 344, six
// sub-blocks, the last one partly), exactly four sub-blocks at 32768 Hz.
TEST(Tails, SoundingThenTailThenIdle) {
    for (double rate : {44100.0, 32768.0}) {
        SCOPED_TRACE(rate);
        RecordingGrid grid;
        grid.prepare(rate, 64);
        grid.reset();  // Clean at mix 50 sounds at once
        grid.setParameterPlain(kMixParameter, 0.0f);
        grid.tailSeconds[0] = 1.0f;

        // 9 sounding sub-blocks at 44100 Hz and 7 at 32768 Hz. The tail that follows is 344 frames
        // in 6 sub-blocks, or 256 frames in 4.
        const int soundingBlocks = rampSubBlocks(0.5, rate);
        const int tailFrames = static_cast<int>(std::floor(0.0078125 * rate));
        const int tailBlocks = (tailFrames + 63) / 64;

        for (int j = 1; j <= soundingBlocks; ++j) {
            // The tail is measured afresh in every sounding sub-block: the
            // last measurement counts.
            if (j == soundingBlocks) grid.tailSeconds[0] = 0.0078125f;
            grid.calls.clear();
            Block(64).run(grid);
            const auto calls = grid.callsOf(HookKind::ProcessCell, 0);
            ASSERT_EQ(calls.size(), 1u) << j;
            // Even the sub-block that arrives at zero starts above it, so it counts as sounding
            // and still measures the tail.
            EXPECT_GT(calls[0].ramp.front(), 0.0f);
        }
        EXPECT_EQ(grid.currentAmounts[0], 0.0f);
        EXPECT_EQ(grid.tailRemaining[0], tailFrames);
        EXPECT_EQ(grid.tailQueries, soundingBlocks);

        for (int j = 1; j <= tailBlocks; ++j) {
            grid.calls.clear();
            Block(64).run(grid);
            const auto calls = grid.callsOf(HookKind::ProcessCell, 0);
            ASSERT_EQ(calls.size(), 1u) << "tail sub-block " << j;
            for (float v : calls[0].ramp) EXPECT_EQ(v, 0.0f);
            // The count drops by the full sub-block and may pass zero: 344 - 6 * 64 = -40 at 44100
            // Hz, and exactly 0 at 32768 Hz. The cell stays active either way until the next
            // sub-block finds the tail used up.
            EXPECT_EQ(grid.tailRemaining[0], tailFrames - 64 * j);
            EXPECT_TRUE(grid.cellActive[0]);
            EXPECT_TRUE(grid.callsOf(HookKind::ResetCell).empty());
        }
        // The tail is not measured again while it runs, or it would keep being extended and never
        // end.
        EXPECT_EQ(grid.tailQueries, soundingBlocks);

        // The first sub-block after the tail resets the cell instead of processing it.
        grid.calls.clear();
        Block(64).run(grid);
        EXPECT_TRUE(grid.callsOf(HookKind::ProcessCell).empty());
        const auto resets = grid.callsOf(HookKind::ResetCell);
        ASSERT_EQ(resets.size(), 1u);
        EXPECT_EQ(resets[0].cell, 0);
        EXPECT_FALSE(grid.cellActive[0]);

        // The reset happens once. From here on the idle cell is neither processed nor reset.
        grid.calls.clear();
        Block(256).run(grid);
        EXPECT_TRUE(grid.callsOf(HookKind::ProcessCell).empty());
        EXPECT_TRUE(grid.callsOf(HookKind::ResetCell).empty());
    }
}

TEST(Tails, CountedInTheFramesOfEachSubBlock) {
    RecordingGrid grid;
    grid.prepare(44100.0, 40);
    grid.reset();
    grid.setParameterPlain(kMixParameter, 0.0f);
    grid.tailSeconds[0] = 0.0078125f;  // 344 frames
    // Without this the ResetCell calls made by reset() would end the loop below before its first
    // block.
    grid.calls.clear();
    int tailBlocks = 0;
    for (int block = 0; block < 100 && grid.callsOf(HookKind::ResetCell).empty(); ++block) {
        grid.calls.clear();
        Block(40).run(grid);
        for (const HookCall& call : grid.callsOf(HookKind::ProcessCell, 0)) {
            // A falling ramp starts above zero while the cell still sounds, so a first value of
            // zero marks a sub-block of the tail.
            if (call.ramp.front() == 0.0f) ++tailBlocks;
        }
    }
    // 344 / 40 rounded up is 9. Had each block been charged 64 frames, the tail would have ended
    // after 6.
    EXPECT_EQ(tailBlocks, (344 + 39) / 40);
    EXPECT_FALSE(grid.cellActive[0]);
}

TEST(Tails, NoTailMeansResetRightAfterTheRamp) {
    RecordingGrid grid;
    grid.prepare(44100.0, 64);
    grid.reset();
    grid.setParameterPlain(kMixParameter, 0.0f);
    const int soundingBlocks = rampSubBlocks(0.5, 44100.0);
    grid.calls.clear();
    // Nine sub-blocks for the ramp and one more, in which the reset must already happen because
    // there are no tail frames to wait for.
    Block(64 * (soundingBlocks + 1)).run(grid);
    EXPECT_EQ(grid.callsOf(HookKind::ProcessCell, 0).size(), static_cast<size_t>(soundingBlocks));
    EXPECT_EQ(grid.callsOf(HookKind::ResetCell, 0).size(), 1u);
    EXPECT_EQ(grid.calls.back().kind, HookKind::ResetCell);
}

TEST(Tails, TargetReturningDuringTheTailSoundsWithoutReset) {
    RecordingGrid grid;
    grid.prepare(44100.0, 64);
    grid.reset();
    grid.setParameterPlain(kMixParameter, 0.0f);
    grid.tailSeconds[0] = 1.0f;
    grid.calls.clear();
    // Runs the ramp down and two sub-blocks of tail, so 44100 - 128 frames of it are left when the
    // target returns.
    Block(64 * (rampSubBlocks(0.5, 44100.0) + 2)).run(grid);
    ASSERT_EQ(grid.currentAmounts[0], 0.0f);
    ASSERT_GT(grid.tailRemaining[0], 0);

    grid.setParameterPlain(kMixParameter, 50.0f);
    Block(64).run(grid);
    const HookCall last = grid.calls.back();
    ASSERT_EQ(last.kind, HookKind::ProcessCell);
    EXPECT_NEAR(last.ramp[0], 1.0 / (0.025 * 44100.0), 1e-9);  // ramps up from 0
    EXPECT_GT(last.ramp.back(), last.ramp.front());
    // The calls were last cleared before the ramp down, so this covers the fall, the tail and the
    // return together.
    EXPECT_TRUE(grid.callsOf(HookKind::ResetCell).empty());
    EXPECT_TRUE(grid.cellActive[0]);
    // Sounding again measures the tail anew: the full 44100 frames, not the 43972 that were left.
    EXPECT_EQ(grid.tailRemaining[0], 44100);
}

TEST(Tails, ResetClearsARunningTail) {
    RecordingGrid grid;
    grid.prepare(44100.0, 64);
    grid.reset();
    grid.setParameterPlain(kMixParameter, 0.0f);
    grid.tailSeconds[0] = 1.0f;
    Block(64 * (rampSubBlocks(0.5, 44100.0) + 1)).run(grid);
    ASSERT_TRUE(grid.cellActive[0]);

    // The target is still zero, so the reset finds nothing to sound and makes the cell idle,
    // dropping the rest of its tail. The blocks that follow must not reset it a second time.
    grid.reset();
    EXPECT_FALSE(grid.cellActive[0]);
    EXPECT_EQ(grid.tailRemaining[0], 0);
    grid.calls.clear();
    Block(128).run(grid);
    EXPECT_TRUE(grid.callsOf(HookKind::ProcessCell).empty());
    EXPECT_TRUE(grid.callsOf(HookKind::ResetCell).empty());
}

}  // namespace
}  // namespace vok::test
