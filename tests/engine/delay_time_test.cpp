// The delay-time rule shared by every cell, the feedback factor and the tail
// length each cell reports to the grid.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine/Vesperine.h"

namespace vok::test {
namespace {

// Beats of each speed choice, "1/32" to "1/2".
const float kBeats[12] = {0.125f,   0.16667f, 0.25f, 0.33333f, 0.375f, 0.5f,
                          0.66667f, 0.75f,    1.0f,  1.33333f, 1.5f,   2.0f};

struct Engine : Vesperine {
    Engine(double rate, float speed, float feedback) {
        setParameterPlain(kSpeedParameter, speed);
        setParameterPlain(kFeedbackParameter, feedback);
        prepare(rate, 64);
    }
};

TEST(TargetDelay, IsTheDivisionTimesTheBeatLength) {
    Engine engine(44100.0, 0.0f, 45.0f);
    engine.samplesPerBeat = 22050.0f;
    for (int index = 0; index < 12; ++index) {
        engine.setParameterPlain(kSpeedParameter, static_cast<float>(index));
        EXPECT_EQ(engine.targetDelay(), kBeats[index] * 22050.0f) << index;
    }
    // A host value between two choices selects the nearer one: 0.5 x 11 = 5.5 -> "1/4T".
    engine.setParameterNormalized(kSpeedParameter, 0.5f);
    EXPECT_EQ(engine.targetDelay(), 0.66667f * 22050.0f);
}

struct LimitCase {
    const char* what;
    double rate;
    float samplesPerBeat;
    int speed;
    float expected;
};

TEST(TargetDelay, IsHeldBetweenThirtyTwoSamplesAndThreeSeconds) {
    const LimitCase cases[] = {
        // "1/2" below 40 BPM would be longer than three seconds.
        {"1/2 at 39 BPM", 44100.0, static_cast<float>(60.0 / 39.0 * 44100.0), 11, 132300.0f},
        {"1/2 at 40 BPM", 44100.0, 66150.0f, 11, 132300.0f},
        {"1/2 at 20 BPM, 96 kHz", 96000.0, 288000.0f, 11, 288000.0f},
        {"1/4 at 41 BPM", 44100.0, static_cast<float>(60.0 / 41.0 * 44100.0), 8,
         static_cast<float>(60.0 / 41.0 * 44100.0)},
        {"raw 25 samples", 8000.0, 200.0f, 0, 32.0f},
        {"raw 31.875 samples", 8000.0, 255.0f, 0, 32.0f},
        {"raw 32 samples", 8000.0, 256.0f, 0, 32.0f},
        {"raw 32.125 samples", 8000.0, 257.0f, 0, 32.125f},
    };
    for (const LimitCase& c : cases) {
        Engine engine(c.rate, static_cast<float>(c.speed), 0.0f);
        engine.samplesPerBeat = c.samplesPerBeat;
        EXPECT_EQ(engine.targetDelay(), c.expected) << c.what;
    }
}

// Through the grid: a host tempo of 30 BPM at "1/2" holds the delay at 3 s.
TEST(TargetDelay, FollowsTheHostTempo) {
    Engine engine(48000.0, 11.0f, 0.0f);
    float buffer[16] = {};
    float* channels[2] = {buffer, buffer};
    ProcessContext context;
    context.inputs = channels;
    context.outputs = channels;
    context.numInputs = 2;
    context.numOutputs = 2;
    context.sampleFrames = 16;
    context.tempoValid = true;
    context.tempo = 30.0;
    engine.process(context);
    EXPECT_EQ(engine.targetDelay(), 144000.0f);
    context.tempo = 140.0;
    engine.process(context);
    EXPECT_EQ(engine.targetDelay(), 2.0f * static_cast<float>(60.0 / 140.0 * 48000.0));
}

// The engine keeps its last conversions; each input on its own must still
// reach the result: speed, samples per beat, the rate (through the 3 s limit)
// and the feedback value, changed one at a time on one instance.
TEST(TargetDelay, FollowsEachOfItsInputsOnOneInstance) {
    Engine engine(44100.0, 11.0f, 45.0f);
    engine.samplesPerBeat = 70000.0f;
    EXPECT_EQ(engine.targetDelay(), 132300.0f);  // "1/2" held at 3 s of 44.1 kHz
    engine.prepare(48000.0, 64);
    engine.samplesPerBeat = 70000.0f;
    EXPECT_EQ(engine.targetDelay(), 140000.0f);  // within 3 s of 48 kHz
    engine.samplesPerBeat = 80000.0f;
    EXPECT_EQ(engine.targetDelay(), 144000.0f);
    engine.setParameterPlain(kSpeedParameter, 8.0f);
    EXPECT_EQ(engine.targetDelay(), 80000.0f);

    EXPECT_FLOAT_EQ(engine.feedbackFactor(), 45.0f * 0.0095f);
    engine.setParameterPlain(kFeedbackParameter, 80.0f);
    EXPECT_FLOAT_EQ(engine.feedbackFactor(), 80.0f * 0.0095f);
    engine.setParameterPlain(kFeedbackParameter, 0.0f);
    EXPECT_EQ(engine.feedbackFactor(), 0.0f);
}

TEST(FeedbackFactor, ScalesPercentToAtMostNinetyFiveHundredths) {
    const float percents[] = {0.0f, 1.0f, 45.0f, 100.0f};
    for (float percent : percents) {
        Engine engine(44100.0, 7.0f, percent);
        EXPECT_FLOAT_EQ(engine.feedbackFactor(), percent * 0.0095f) << percent;
    }
    Engine full(44100.0, 7.0f, 100.0f);
    EXPECT_FLOAT_EQ(full.feedbackFactor(), 0.95f);
}

struct TailCase {
    const char* what;
    int32_t cell;
    int speed;
    float feedback;
    float samplesPerBeat;
    double expected;
};

// min(R * D / fs * m + r + 0.2, 12), R = 1 - 60 / (20 log10 g), or 2 for g <= 0.01.
TEST(CellTail, CoversTheEchoesUntilTheyHaveFallenBySixtyDecibels) {
    const double quarter = 22050.0;  // 120 BPM at 44.1 kHz
    const double repeats45 = 1.0 - 60.0 / (20.0 * std::log10(45.0f * 0.0095f));
    const double repeats2 = 1.0 - 60.0 / (20.0 * std::log10(2.0f * 0.0095f));
    const double repeats100 = 1.0 - 60.0 / (20.0 * std::log10(100.0f * 0.0095f));
    const TailCase cases[] = {
        {"the 3.623 s example", kClean, 7, 45.0f, 22050.0f, 3.6233},
        {"same for Ping Pong", kPingPong, 7, 45.0f, 22050.0f, repeats45 * 0.375 + 0.2},
        {"Split's right line reads 1.5 times further", kSplit, 7, 45.0f, 22050.0f,
         repeats45 * 0.375 * 1.5 + 0.2},
        {"Reverse adds two echo times", kReverse, 7, 45.0f, 22050.0f,
         repeats45 * 0.375 + 0.75 + 0.2},
        {"no feedback", kClean, 8, 0.0f, 22050.0f, 2 * 0.5 + 0.2},
        {"no feedback, Split", kSplit, 8, 0.0f, 22050.0f, 3 * 0.5 + 0.2},
        {"no feedback, Reverse", kReverse, 8, 0.0f, 22050.0f, 4 * 0.5 + 0.2},
        {"1 % counts as none", kDark, 8, 1.0f, 22050.0f, 2 * 0.5 + 0.2},
        {"2 %", kDark, 8, 2.0f, 22050.0f, repeats2 * 0.5 + 0.2},
        {"full feedback, 1/32", kGhost, 0, 100.0f, 22050.0f, repeats100 * 0.0625 + 0.2},
        {"full feedback, 1/4: capped", kGhost, 8, 100.0f, 22050.0f, 12.0},
        {"long delay, Reverse: capped", kReverse, 11, 0.0f, quarter * 3, 12.0},
    };
    for (const TailCase& c : cases) {
        Engine engine(44100.0, static_cast<float>(c.speed), c.feedback);
        engine.samplesPerBeat = c.samplesPerBeat;
        const float tail = engine.cellTailSeconds(c.cell);
        EXPECT_NEAR(tail, c.expected, 2e-3) << c.what;
        EXPECT_LE(tail, 12.0f) << c.what;
    }
}

// The cap is exactly 12 s, for every cell.
TEST(CellTail, NeverReportsMoreThanTwelveSeconds) {
    Engine engine(44100.0, 11.0f, 100.0f);
    engine.samplesPerBeat = 66150.0f;
    for (int32_t k = 0; k < kCellCount; ++k) EXPECT_EQ(engine.cellTailSeconds(k), 12.0f) << k;
}

}  // namespace
}  // namespace vok::test
