// What the voicings leave in the cell: output stages never touch what
// circulates, and a reset returns every voicing's own memory to silence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/CellRig.h"

namespace vok::test {
namespace {

bool sameSamples(const ZeroedBuffer& a, const ZeroedBuffer& b, size_t count) {
    return std::memcmp(a.data(), b.data(), count * sizeof(float)) == 0;
}

size_t nonZeroSamples(const ZeroedBuffer& buffer) {
    return static_cast<size_t>(std::count_if(buffer.data(), buffer.data() + buffer.size(),
                                             [](float v) { return v != 0.0f; }));
}

struct OutputStageCase {
    const char* name;
    int32_t cell;
    // Ducked's pair A passes its input, so its twin is a Clean cell whose
    // pair A is made to pass too.
    bool passThroughTwin;
};

// The same input and settings through a cell with an output stage and
// through its twin without one leave identical delay lines, while what is
// heard differs.
TEST(OutputStageVoicings, LeaveTheDelayLinesAsWithoutTheStage) {
    const OutputStageCase cases[] = {
        {"Reverse", kReverse, false}, {"Rota", kRota, false}, {"Ducked", kDucked, true}};
    constexpr int D = 1000;
    constexpr size_t frames = 12000;
    std::vector<float> left = noise(3000, 0.6f, 1u), right = noise(3000, 0.6f, 2u);
    left.resize(frames, 0.0f);
    right.resize(frames, 0.0f);
    for (const OutputStageCase& c : cases) {
        CellRig rig(c.cell, static_cast<float>(D), kQuarter, 80.0f);
        CellRig twin(kClean, static_cast<float>(D), kQuarter, 80.0f);
        if (c.passThroughTwin) twin.state().filterALeft = twin.state().filterARight = Biquad{};
        const Stereo heard = rig.run(left, right);
        const Stereo plain = twin.run(left, right);
        const CellState& a = rig.state();
        const CellState& b = twin.state();
        EXPECT_TRUE(sameSamples(a.delayLeft.buffer, b.delayLeft.buffer, frames)) << c.name;
        EXPECT_TRUE(sameSamples(a.delayRight.buffer, b.delayRight.buffer, frames)) << c.name;
        EXPECT_EQ(a.delayLeft.writeIndex, b.delayLeft.writeIndex) << c.name;
        EXPECT_GT(nonZeroSamples(a.delayLeft.buffer), frames / 2) << c.name;
        EXPECT_NE(heard.left, plain.left) << c.name;
        EXPECT_NE(heard.right, plain.right) << c.name;
    }
}

float largestDifference(const std::vector<float>& a, const std::vector<float>& b) {
    float largest = 0.0f;
    for (size_t n = 0; n < a.size(); ++n) largest = std::max(largest, std::fabs(a[n] - b[n]));
    return largest;
}

// After resetCell the same input gives the same output as the first time,
// whatever the voicing had accumulated (the pitch history wraps in this run).
// The pitch shifter keeps its write position across a reset, and its tap
// positions are rounded relative to it, so its repeat matches to rounding
// (a stale sample in its history would be heard a hundred times louder).
TEST(Voicings, ResetCellSoundsLikeAFreshCell) {
    const int32_t cellsUnderTest[] = {kLofi,    kDark,  kFilterSweep, kPitchUp, kPitchDown,
                                      kReverse, kDistort, kRota,      kDucked,  kGhost};
    std::vector<float> left = noise(6000, 0.5f, 3u), right = noise(6000, 0.5f, 4u);
    left.resize(20000, 0.0f);
    right.resize(20000, 0.0f);
    for (int32_t cell : cellsUnderTest) {
        CellRig rig(cell, 2000.0f, kQuarter, 60.0f);
        const Stereo first = rig.run(left, right);
        rig.restart();
        const Stereo again = rig.run(left, right);
        if (cell == kPitchUp || cell == kPitchDown) {
            EXPECT_LT(largestDifference(first.left, again.left), 2e-3f) << "cell " << cell;
            EXPECT_LT(largestDifference(first.right, again.right), 2e-3f) << "cell " << cell;
        } else {
            EXPECT_EQ(first.left, again.left) << "cell " << cell;
            EXPECT_EQ(first.right, again.right) << "cell " << cell;
        }
    }
}

// A reset clears every sample the voicing recorded, also those written
// before the pitch history wrapped or before a shorter segment restarted the
// reverser.
TEST(Voicings, ResetLeavesNoRecordedSampleBehind) {
    struct Case {
        int32_t cell;
        size_t frames;
    };
    const Case pitchCases[] = {{kPitchUp, 100}, {kPitchUp, 20000}, {kPitchDown, 5000}, {kPitchDown, 40000}};
    for (const Case& c : pitchCases) {
        CellRig rig(c.cell, 400.0f, kThirtySecond, 50.0f);  // a 50-sample echo
        rig.run(noise(c.frames, 0.5f), noise(c.frames, 0.5f, 5u));
        ASSERT_GT(nonZeroSamples(rig.state().pitch.bufferLeft), 0u);
        rig.restart();
        EXPECT_EQ(nonZeroSamples(rig.state().pitch.bufferLeft), 0u) << "cell " << c.cell << ", " << c.frames;
        EXPECT_EQ(nonZeroSamples(rig.state().pitch.bufferRight), 0u) << "cell " << c.cell << ", " << c.frames;
    }

    CellRig rig(kReverse, 2000.0f, kQuarter, 50.0f);
    rig.run(noise(5000, 0.5f), noise(5000, 0.5f, 6u));
    rig.setTempo(400.0f);
    rig.run(noise(1000, 0.5f), noise(1000, 0.5f, 7u));
    ASSERT_EQ(rig.state().reverser.segmentLength, 400);
    rig.restart();
    EXPECT_EQ(nonZeroSamples(rig.state().reverser.bufferLeft), 0u);
    EXPECT_EQ(nonZeroSamples(rig.state().reverser.bufferRight), 0u);
}

}  // namespace
}  // namespace vok::test
