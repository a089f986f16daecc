// Tempo and beat position as the grid hands them to the cells.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "grid/RecordingGrid.h"

namespace vok::test {
namespace {

// Runs blocks through a RecordingGrid and compares its tempo figures and the beat positions
// recorded at each call of cell 0 with values worked out by hand. A test prepares the grid, sets
// the block's context, runs it, then reads the grid's fields or its list of calls. That list grows
// from block to block, so it is cleared wherever just the next block matters. Most expectations
// rest on 22050 frames per beat, which is 120 BPM at 44100 Hz.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(Tempo, HostTempoOrDefault) {
    struct Case {
        bool valid;
        double tempo;
        double rate;
        double bpmInEffect;
    };
    // A tempo counts when it is flagged valid, finite and above 1 BPM; otherwise 120 applies. The
    // limit itself is excluded: 1.0 falls back, while 1.5 is taken and gives 60 / 1.5 * 44100 =
    // 1764000 frames per beat.
    const Case cases[] = {
        {true, 140.0, 48000.0, 140.0}, {true, 0.5, 44100.0, 120.0}, {true, 1.0, 44100.0, 120.0},
        {true, 1.5, 44100.0, 1.5},     {false, 140.0, 44100.0, 120.0}, {true, kNaN, 44100.0, 120.0},
        {true, -90.0, 44100.0, 120.0}, {true, kInf, 44100.0, 120.0},   {true, 240.0, 96000.0, 240.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.valid << " " << c.tempo << " " << c.rate);
        RecordingGrid grid;
        grid.prepare(c.rate, 128);
        Block block(64);
        block.context.tempoValid = c.valid;
        block.context.tempo = c.tempo;
        block.run(grid);
        EXPECT_NEAR(grid.samplesPerBeat, 60.0 / c.bpmInEffect * c.rate, 1e-7 * grid.samplesPerBeat);
        EXPECT_NEAR(grid.beatsPerSample * 60.0 * c.rate, c.bpmInEffect, 1e-12 * c.bpmInEffect);
    }
}

TEST(Tempo, StatedFramesPerBeat) {
    RecordingGrid fast;
    fast.prepare(48000.0, 128);
    Block block(64);
    block.context.tempoValid = true;
    block.context.tempo = 140.0;
    block.run(fast);
    // 60 / 140 * 48000 = 20571.4286. Floats near this value lie about 0.002 apart, so the
    // tolerance admits a single one.
    EXPECT_NEAR(fast.samplesPerBeat, 20571.428, 5e-4);

    RecordingGrid fallback;
    fallback.prepare(44100.0, 128);
    Block(64).run(fallback);
    EXPECT_EQ(fallback.samplesPerBeat, 22050.0f);
    EXPECT_EQ(fallback.beatsPerSample, 1.0 / 22050.0);
}

// Beat positions that the cells saw, one per sub-block of cell 0.
std::vector<double> cellPositions(const RecordingGrid& grid) {
    std::vector<double> positions;
    for (const HookCall& call : grid.callsOf(HookKind::ProcessCell, 0)) {
        positions.push_back(call.blockBeatPosition);
    }
    return positions;
}

// Reset brings cell 0 to its default amount at once, so it is processed from the first sub-block
// and leaves positions to read.
RecordingGrid& preparedAndReset(RecordingGrid& grid) {
    grid.prepare(44100.0, 128);
    grid.reset();
    return grid;
}

TEST(BeatPosition, FollowsTheHostWhilePlaying) {
    RecordingGrid grid;
    preparedAndReset(grid);
    Block(100).run(grid);  // counts freely first
    const double free = grid.freeBeatPosition;
    EXPECT_DOUBLE_EQ(free, 100.0 / 22050.0);

    grid.calls.clear();
    Block block(130);
    block.context.transportPlaying = true;
    block.context.ppqPosValid = true;
    block.context.ppqPos = 10.5;
    block.run(grid);
    const std::vector<double> positions = cellPositions(grid);
    // 130 frames are cut into 64, 64 and 2, so the positions lie 0, 64 and 128 frames after the
    // host's 10.5.
    ASSERT_EQ(positions.size(), 3u);
    for (int j = 0; j < 3; ++j) EXPECT_DOUBLE_EQ(positions[j], 10.5 + j * 64 / 22050.0) << j;
    EXPECT_EQ(grid.freeBeatPosition, free);

    // Stopping resumes the grid's own count where it paused.
    grid.calls.clear();
    Block(64).run(grid);
    EXPECT_EQ(cellPositions(grid).at(0), free);
    // 100 + 64 frames: the 130 frames played at the host's position are not part of the free
    // count.
    EXPECT_DOUBLE_EQ(grid.freeBeatPosition, 164.0 / 22050.0);
}

TEST(BeatPosition, CountsFreelyWithoutAPlayingPosition) {
    struct Case {
        bool playing;
        bool positionValid;
        double ppqPos;
    };
    // Each case breaks one or more of the conditions for using the host's position: playing,
    // flagged valid, and finite.
    const Case cases[] = {{false, false, 0.0}, {false, true, 7.0}, {true, false, 7.0},
                          {true, true, kNaN},  {true, true, kInf}, {true, true, -kInf}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.playing << " " << c.positionValid << " " << c.ppqPos);
        RecordingGrid grid;
        preparedAndReset(grid);
        std::vector<double> seen;
        for (int32_t frames : {100, 130}) {
            grid.calls.clear();
            Block block(frames);
            block.context.transportPlaying = c.playing;
            block.context.ppqPosValid = c.positionValid;
            block.context.ppqPos = c.ppqPos;
            block.run(grid);
            for (double p : cellPositions(grid)) seen.push_back(p);
        }
        // The block of 100 starts sub-blocks at 0 and 64, the block of 130 at 100, 164 and 228.
        // The count runs on across the block boundary and ends at 230.
        const double frameStarts[] = {0, 64, 100, 164, 228};
        ASSERT_EQ(seen.size(), 5u);
        for (int j = 0; j < 5; ++j) EXPECT_DOUBLE_EQ(seen[j], frameStarts[j] / 22050.0) << j;
        EXPECT_DOUBLE_EQ(grid.freeBeatPosition, 230.0 / 22050.0);
    }
}

TEST(BeatPosition, ResetRestartsTheFreeCount) {
    RecordingGrid grid;
    preparedAndReset(grid);
    Block(500).run(grid);
    ASSERT_GT(grid.freeBeatPosition, 0.0);
    grid.reset();
    EXPECT_EQ(grid.freeBeatPosition, 0.0);
    grid.calls.clear();
    Block(64).run(grid);
    EXPECT_EQ(cellPositions(grid).at(0), 0.0);
}

TEST(BeatPosition, AdvancesAtTheBlocksTempo) {
    RecordingGrid grid;
    preparedAndReset(grid);
    Block slow(64);
    slow.context.tempoValid = true;
    slow.context.tempo = 60.0;
    slow.run(grid);
    Block fast(64);
    fast.context.tempoValid = true;
    fast.context.tempo = 180.0;
    fast.run(grid);
    // At 60 BPM a frame is 1/44100 beat, at 180 BPM three times that. The sum, 256/44100, shows
    // that beats already counted are not rescaled when the tempo changes.
    EXPECT_DOUBLE_EQ(grid.freeBeatPosition, 64.0 / 44100.0 + 64.0 * 3.0 / 44100.0);
}

}  // namespace
}  // namespace vok::test
