// Where the voicings that move their read points read the delay lines:
// Split, Tape, Vibrato and Glitch, plus Tape's saturation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/CellRig.h"
#include "engine/StageRig.h"
#include "engine/voicings/BasicVoicings.h"
#include "engine/voicings/GlitchVoicing.h"
#include "engine/voicings/TapeVoicing.h"
#include "engine/voicings/VibratoVoicing.h"

namespace vok::test {
namespace {

// Both lines hold their own slot numbers up to the write position, so the
// value a read returns tells how far behind the write position it landed.
struct RampLines {
    static constexpr int32_t kWritten = 20000;
    CellState cell;

    RampLines() {
        for (DelayLine* line : {&cell.delayLeft, &cell.delayRight}) {
            line->allocate(32768);
            for (int32_t i = 0; i < kWritten; ++i)
                line->buffer[static_cast<size_t>(i)] = static_cast<float>(i);
            line->writeIndex = kWritten;
            line->dirty = kWritten;
        }
    }

    static double behind(float value) { return kWritten - static_cast<double>(value); }
};

constexpr float kRate = 48000.0f;

CallContext contextAt(double beat, uint32_t* random = nullptr) {
    return CallContext{1000.0f, 0.0f, kRate, 1.0 / 24000.0, beat, random};
}

TEST(SplitVoicing, ReadsTheRightLineOneAndAHalfTimesFurtherBack) {
    RampLines lines;
    CallContext context = contextAt(0.0);
    float J, Dr;
    readStage<SplitVoicing>(lines.cell, context, 1000.5f, 0, J, Dr);
    EXPECT_EQ(RampLines::behind(J), 1000.5);
    EXPECT_EQ(RampLines::behind(Dr), 1500.75);
    readStage<CleanVoicing>(lines.cell, context, 1000.5f, 0, J, Dr);
    EXPECT_EQ(RampLines::behind(J), 1000.5);
    EXPECT_EQ(RampLines::behind(Dr), 1000.5);
}

// Offsets in samples behind P, at the LFO phase a frame runs with (the phase
// is advanced before it is used).
struct PhaseCase {
    float phase;
    double left, right;
};

// Wow 18 S(phase) plus flutter 3 S(9 phase); the right line 7 samples later.
TEST(TapeVoicing, ReadsWowAndFlutterAroundTheEchoTime) {
    const PhaseCase cases[] = {
        {0.0f, 0.0, 7.0},
        {0.25f, 21.0, 28.0},
        {0.5f, 0.0, 7.0},
        {0.75f, -21.0, -14.0},
        {1.0f / 18.0f, 18 * 4 * (8.0 / 9) * (1.0 / 9), 18 * 4 * (8.0 / 9) * (1.0 / 9) + 7.0},
    };
    const float increment = 0.6f / kRate;
    for (const PhaseCase& c : cases) {
        RampLines lines;
        lines.cell.lfoPhase = c.phase - increment;
        CallContext context = contextAt(0.0);
        float J, Dr;
        readStage<TapeVoicing>(lines.cell, context, 1000.5f, 0, J, Dr);
        EXPECT_NEAR(lines.cell.lfoPhase, c.phase, 1e-6) << c.phase;
        EXPECT_NEAR(RampLines::behind(J) - 1000.5, c.left, 2e-3) << c.phase;
        EXPECT_NEAR(RampLines::behind(Dr) - 1000.5, c.right, 2e-3) << c.phase;
    }
    // Exactly at phase 0 the left line is read at P itself.
    RampLines lines;
    lines.cell.lfoPhase = -increment;
    CallContext context = contextAt(0.0);
    float J, Dr;
    readStage<TapeVoicing>(lines.cell, context, 1000.5f, 0, J, Dr);
    EXPECT_EQ(lines.cell.lfoPhase, 0.0f);
    EXPECT_EQ(RampLines::behind(J), 1000.5);
    EXPECT_EQ(RampLines::behind(Dr), 1007.5);
}

// 0 Hz to the LFO's own rate: 0.6 cycles per second for Tape, 5 for Vibrato,
// wrapping into [0, 1).
TEST(ModulatedReads, LfoPhaseRunsAtItsRateAndWraps) {
    struct RateCase {
        const char* what;
        bool tape;
        int frames;
        double phase;
    };
    const RateCase cases[] = {
        {"Tape, 1 s", true, 48000, 0.6},
        {"Tape, 2 s", true, 96000, 0.2},
        {"Vibrato, 0.1 s", false, 4800, 0.5},
        {"Vibrato, 0.25 s", false, 12000, 0.25},
    };
    for (const RateCase& c : cases) {
        RampLines lines;
        CallContext context = contextAt(0.0);
        float J, Dr;
        for (int n = 0; n < c.frames; ++n) {
            if (c.tape)
                readStage<TapeVoicing>(lines.cell, context, 1000.0f, 0, J, Dr);
            else
                readStage<VibratoVoicing>(lines.cell, context, 1000.0f, 0, J, Dr);
            ASSERT_GE(lines.cell.lfoPhase, 0.0f) << c.what;
            ASSERT_LT(lines.cell.lfoPhase, 1.0f) << c.what;
        }
        EXPECT_NEAR(lines.cell.lfoPhase, c.phase, 2e-3) << c.what;
    }
}

// 0.72 tanh(1.5 x) before the filters (pass-through in a fresh record).
TEST(TapeVoicing, SaturatesTheDelayedSignalToAtMostSeventyTwoHundredths) {
    CellState cell;
    CallContext context = contextAt(0.0);
    float wetL, wetR;
    wetStage<TapeVoicing>(cell, context, 1.0f, -1.0f, wetL, wetR);
    EXPECT_NEAR(wetL, 0.72 * std::tanh(1.5), 1e-6);
    EXPECT_NEAR(wetL, 0.6517, 5e-5);
    EXPECT_EQ(wetR, -wetL);
    wetStage<TapeVoicing>(cell, context, 4.0f, -3.4f, wetL, wetR);
    EXPECT_EQ(wetL, 0.72f);
    EXPECT_EQ(wetR, -0.72f);
}

// Through the engine: both channels' echoes have the same shape, the right
// one 7 frames later, at the echo time plus the wow and flutter of the moment.
TEST(TapeVoicing, RightEchoFollowsTheLeftBySevenFrames) {
    CellRig rig(kTape, 24000.0f, kSixteenth, 0.0f, kRate);
    std::vector<float> impulse(8000, 0.0f);
    impulse[0] = 1.0f;
    const Stereo out = rig.run(impulse, impulse);
    auto firstEcho = [](const std::vector<float>& y) {
        for (size_t n = 1; n < y.size(); ++n) {
            if (y[n] != 0.0f) return static_cast<int64_t>(n);
        }
        return int64_t{-1};
    };
    // Near frame 6006 the LFO stands at 0.075: wow +9.19, flutter -2.73, so
    // the left line is read 6006.45 frames back.
    EXPECT_EQ(firstEcho(out.left), 6006);
    EXPECT_EQ(firstEcho(out.right), 6013);
    int bestLag = -1;
    double best = 0.0;
    for (int lag = 0; lag <= 20; ++lag) {
        double sum = 0.0;
        for (size_t n = 5000; n < 7500; ++n)
            sum += out.left[n] * out.right[n + static_cast<size_t>(lag)];
        if (sum > best) best = sum, bestLag = lag;
    }
    EXPECT_EQ(bestLag, 7);
}

// 160 (1 + S(phase)) on the left, 160 + 160 S(phase + 1/4) on the right.
TEST(VibratoVoicing, SwingsTheReadsUpToThreeHundredTwentySamplesBehind) {
    const PhaseCase cases[] = {
        {0.0f, 160.0, 320.0},
        {0.25f, 320.0, 160.0},
        {0.5f, 160.0, 0.0},
        {0.75f, 0.0, 160.0},
    };
    const float increment = 5.0f / kRate;
    for (const PhaseCase& c : cases) {
        RampLines lines;
        lines.cell.lfoPhase = c.phase - increment;
        CallContext context = contextAt(0.0);
        float J, Dr;
        readStage<VibratoVoicing>(lines.cell, context, 1000.5f, 0, J, Dr);
        EXPECT_NEAR(RampLines::behind(J) - 1000.5, c.left, 2e-3) << c.phase;
        EXPECT_NEAR(RampLines::behind(Dr) - 1000.5, c.right, 2e-3) << c.phase;
    }
}

// The generator as the draws are defined: xorshift 13/17/5, the top 24 bits.
struct Generator {
    uint32_t state = 0x9E3779B9u;
    int draws = 0;

    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        ++draws;
        return (state >> 8) / 16777216.0;
    }

    // The offset a new sixteenth gets, as a multiple of P.
    double offset() {
        if (next() < 0.5) return 0.0;
        return std::floor(4.0 * next()) * 0.25;
    }
};

// Reads one frame at a beat position and returns the left read's offset
// behind P as a multiple of P.
double glitchOffsetAt(RampLines& lines, uint32_t& random, double beat, float P = 1000.0f,
                      int32_t frame = 0) {
    CallContext context = contextAt(beat, &random);
    float J, Dr;
    readStage<GlitchVoicing>(lines.cell, context, P, frame, J, Dr);
    const double extra = RampLines::behind(J) - P;
    EXPECT_NEAR(RampLines::behind(Dr) - P, 0.5 * extra, 1e-3);
    return extra / P;
}

TEST(GlitchVoicing, FirstSixteenthsFromTheSeed) {
    RampLines lines;
    uint32_t random = 0x9E3779B9u;
    EXPECT_EQ(glitchOffsetAt(lines, random, 0.1), 0.0);
    EXPECT_EQ(random, 0x510C4619u);  // one draw, 0.3166: no offset
    EXPECT_EQ(glitchOffsetAt(lines, random, 0.3), 0.25);
    EXPECT_EQ(random, 0x7BB98F3Au);  // 0.8757, then 0.4833: a quarter of P
    EXPECT_EQ(glitchOffsetAt(lines, random, 0.6), 0.0);
    EXPECT_EQ(random, 0x0183A8B5u);
}

// Over many sixteenths: the sequence the seed defines, 0 with probability
// 5/8 and each quarter with 1/8, one draw or two per sixteenth.
TEST(GlitchVoicing, OffsetSequenceAndProbabilities) {
    constexpr int kSixteenths = 80000;
    RampLines lines;
    uint32_t random = 0x9E3779B9u;
    Generator reference;
    int counts[4] = {};
    int twoDraws = 0;
    for (int s = 0; s < kSixteenths; ++s) {
        const int before = reference.draws;
        const double expected = reference.offset();
        twoDraws += reference.draws - before == 2;
        const double offset = glitchOffsetAt(lines, random, s * 0.25 + 0.125);
        ASSERT_NEAR(offset, expected, 1e-6) << "sixteenth " << s;
        ASSERT_EQ(random, reference.state) << "sixteenth " << s;
        ++counts[static_cast<int>(std::lround(offset * 4.0))];
    }
    EXPECT_NEAR(counts[0] / double(kSixteenths), 5.0 / 8.0, 0.01);
    for (int q = 1; q < 4; ++q) EXPECT_NEAR(counts[q] / double(kSixteenths), 1.0 / 8.0, 0.01) << q;
    EXPECT_NEAR(twoDraws / double(kSixteenths), 0.5, 0.01);
}

// Drawn from P at the first frame of the sixteenth, then held for all of it,
// even while P changes; the index follows the frame within the call.
TEST(GlitchVoicing, HoldsTheOffsetForTheWholeSixteenth) {
    RampLines lines;
    uint32_t random = 0x9E3779B9u;
    glitchOffsetAt(lines, random, 0.1);
    EXPECT_EQ(glitchOffsetAt(lines, random, 0.3, 1000.0f), 0.25);  // 250 samples
    const uint32_t drawn = random;
    EXPECT_EQ(glitchOffsetAt(lines, random, 0.49, 2000.0f), 0.125);  // still 250 samples
    EXPECT_EQ(random, drawn);

    // 2^-15 beats per frame: frame 10 of this call starts the next sixteenth.
    RampLines fresh;
    uint32_t state = 0x9E3779B9u;
    CallContext context{1000.0f, 0.0f, kRate, 0x1p-15, 0.25 - 10 * 0x1p-15, &state};
    float J, Dr;
    for (int32_t frame = 0; frame < 10; ++frame) {
        readStage<GlitchVoicing>(fresh.cell, context, 1000.0f, frame, J, Dr);
        EXPECT_EQ(fresh.cell.glitchSlot, 0) << frame;
    }
    EXPECT_EQ(state, 0x510C4619u);
    readStage<GlitchVoicing>(fresh.cell, context, 1000.0f, 10, J, Dr);
    EXPECT_EQ(fresh.cell.glitchSlot, 1);
    EXPECT_EQ(state, 0x7BB98F3Au);
}

// Host pre-roll: the sixteenth just before beat 0 has index -1, the value a
// reset leaves, so it draws nothing and plays without offset.
TEST(GlitchVoicing, PreRollSixteenthDrawsNothing) {
    RampLines lines;
    uint32_t random = 0x9E3779B9u;
    EXPECT_EQ(glitchOffsetAt(lines, random, -0.2), 0.0);
    EXPECT_EQ(glitchOffsetAt(lines, random, -0.25), 0.0);
    EXPECT_EQ(random, 0x9E3779B9u);
    EXPECT_EQ(lines.cell.glitchSlot, -1);
    glitchOffsetAt(lines, random, -0.26);  // index -2 is a new sixteenth
    EXPECT_EQ(lines.cell.glitchSlot, -2);
    EXPECT_EQ(random, 0x510C4619u);
}

// A position that gives no representable sixteenth draws nothing and keeps
// the held offset.
TEST(GlitchVoicing, UnrepresentablePositionKeepsTheHeldOffset) {
    RampLines lines;
    uint32_t random = 0x9E3779B9u;
    glitchOffsetAt(lines, random, 0.1);
    glitchOffsetAt(lines, random, 0.3);
    const uint32_t drawn = random;
    for (double beat : {double(NAN), double(INFINITY), -double(INFINITY), 1e300, -1e19}) {
        EXPECT_EQ(glitchOffsetAt(lines, random, beat), 0.25) << beat;
        EXPECT_EQ(random, drawn) << beat;
        EXPECT_EQ(lines.cell.glitchSlot, 1) << beat;
    }
    glitchOffsetAt(lines, random, 1e15);  // large but representable: a new sixteenth
    EXPECT_EQ(lines.cell.glitchSlot, 4000000000000000);
}

// Through the engine: the cell draws from the engine's generator, one new
// sixteenth per 6000 frames at 120 BPM and 48 kHz.
TEST(GlitchVoicing, DrawsFromTheEnginesGenerator) {
    CellRig rig(kGlitch, 24000.0f, kSixteenth, 0.0f, kRate);
    const uint32_t before = rig.engine->randomState;
    rig.run(silence(4 * 6000), silence(4 * 6000));
    Generator reference;
    reference.state = before;
    for (int s = 0; s < 4; ++s) reference.offset();
    EXPECT_EQ(rig.engine->randomState, reference.state);
    EXPECT_EQ(rig.state().glitchSlot, 3);
}

}  // namespace
}  // namespace vok::test
