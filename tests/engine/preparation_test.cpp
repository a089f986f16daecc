// What the engine announces when it is constructed and how it sizes every
// cell's buffers for the sample rate it is prepared at.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Vesperine.h"

namespace vok::test {
namespace {

TEST(EngineConstruction, DescribesTheEffect) {
    Vesperine engine;
    const PluginDescriptor& d = engine.descriptor;
    EXPECT_STREQ(d.effectName, "Vesperine");
    EXPECT_STREQ(d.vendorName, "KORRIDANE");
    EXPECT_EQ(d.uniqueID, 0x515A5652);  // "QZVR", first character in the top byte
    EXPECT_EQ(d.version, 1100);
    EXPECT_FALSE(d.isSynth);
    EXPECT_EQ(d.numInputs, 2);
    EXPECT_EQ(d.numOutputs, 2);
    EXPECT_FALSE(d.midiInput);
    EXPECT_FALSE(d.midiOutput);
    EXPECT_EQ(d.initialDelay, 0);
    EXPECT_EQ(engine.randomState, 0x9E3779B9u);
}

// The announced tail is 12 s at the process-wide rate of the moment of
// construction: the last prepare of any instance decides it.
TEST(EngineConstruction, TailSizeFollowsTheLastPreparedRate) {
    struct Case {
        double rate;
        int32_t tailSize;
    };
    const Case cases[] = {{48000.0, 576000}, {44100.0, 529200}, {96000.0, 1152000}};
    for (const Case& c : cases) {
        {
            Vesperine other;
            other.prepare(c.rate, 64);
        }
        Vesperine fresh;
        EXPECT_EQ(fresh.descriptor.tailSize, c.tailSize) << c.rate;
    }
}

TEST(EngineConstruction, AddsSpeedAndFeedbackAfterTheGridParameters) {
    Vesperine engine;
    ASSERT_EQ(engine.parameterCount(), 22);

    const ParameterInfo& speed = engine.parameters[kSpeedParameter];
    EXPECT_EQ(speed.id, "speed");
    EXPECT_EQ(speed.name, "Speed");
    EXPECT_EQ(speed.kind, ParameterKind::Choice);
    const std::vector<std::string> divisions = {"1/32", "1/16T", "1/16", "1/8T", "1/16D", "1/8",
                                                "1/4T", "1/8D",  "1/4",  "1/2T", "1/4D",  "1/2"};
    EXPECT_EQ(speed.choices, divisions);
    EXPECT_FLOAT_EQ(engine.getParameterNormalized(kSpeedParameter), 7.0f / 11.0f);
    EXPECT_EQ(engine.getParameterDisplay(kSpeedParameter), "1/8D");

    const ParameterInfo& feedback = engine.parameters[kFeedbackParameter];
    EXPECT_EQ(feedback.id, "feedback");
    EXPECT_EQ(feedback.name, "Feedback");
    EXPECT_EQ(feedback.unit, "%");
    EXPECT_EQ(feedback.kind, ParameterKind::Continuous);
    EXPECT_EQ(feedback.minValue, 0.0f);
    EXPECT_EQ(feedback.maxValue, 100.0f);
    EXPECT_EQ(feedback.decimals, 0);
    EXPECT_FLOAT_EQ(engine.getParameterNormalized(kFeedbackParameter), 0.45f);
    EXPECT_EQ(engine.getParameterDisplay(kFeedbackParameter), "45");
}

// The bank is appended in order and nothing is applied: the parameters keep
// their defaults ("Clean" at 0, not Init's 50).
TEST(EngineConstruction, AppendsTheFactoryBankWithoutApplyingIt) {
    Vesperine engine;
    ASSERT_EQ(engine.programs.size(), 33u);
    EXPECT_EQ(engine.programs[0].name, "Init");
    EXPECT_EQ(engine.programs[32].name, "Pad Smear");
    for (const Program& program : engine.programs) EXPECT_EQ(program.values.size(), 22u);
    EXPECT_EQ(engine.programs[19].values[kSpeedParameter], 11.0f);  // Ghost Choir: "1/2"
    EXPECT_EQ(engine.programs[19].values[kFeedbackParameter], 85.0f);
    EXPECT_EQ(engine.currentProgram, 0);
    EXPECT_EQ(engine.getParameterNormalized(kFirstAmountParameter), 0.0f);
}

struct SizeCase {
    double rate;
    int32_t delayLine;
    float pitchUpWindow;
    int32_t pitchUpSize;
    float pitchDownWindow;
    int32_t pitchDownSize;
    int32_t reverserHalf;
};

// Delay lines: the smallest power of two of at least 3 s + 68 samples.
// Pitch buffers: the smallest power of two of at least 4.5 windows + 8. The
// Pitch Up window is 1764.0001 at 44.1 kHz, not 1764: its factor is the
// float one ulp above 0.04f.
const SizeCase kSizeCases[] = {
    {8000.0, 32768, 320.00003f, 2048, 560.0f, 4096, 24064},
    {44100.0, 262144, 1764.0001f, 8192, 3087.0f, 16384, 132364},
    {48000.0, 262144, 1920.0001f, 16384, 3360.0f, 16384, 144064},
    {96000.0, 524288, 3840.0002f, 32768, 6720.0f, 32768, 288064},
};

TEST(EnginePreparation, SizesEveryBufferForTheRate) {
    for (const SizeCase& c : kSizeCases) {
        Vesperine engine;
        engine.prepare(c.rate, 64);
        for (int32_t k = 0; k < kCellCount; ++k) {
            const CellState& cell = engine.cells[k];
            for (const DelayLine* line : {&cell.delayLeft, &cell.delayRight}) {
                EXPECT_EQ(line->buffer.size(), static_cast<size_t>(c.delayLine)) << c.rate;
                EXPECT_EQ(line->mask, c.delayLine - 1);
                EXPECT_EQ(line->writeIndex, 0);
            }
        }
        const PitchShifter& up = engine.cells[kPitchUp].pitch;
        EXPECT_EQ(up.window, c.pitchUpWindow) << c.rate;
        EXPECT_EQ(up.size, c.pitchUpSize) << c.rate;
        EXPECT_EQ(up.bufferLeft.size(), static_cast<size_t>(c.pitchUpSize));
        EXPECT_EQ(up.bufferRight.size(), static_cast<size_t>(c.pitchUpSize));
        const PitchShifter& down = engine.cells[kPitchDown].pitch;
        EXPECT_EQ(down.window, c.pitchDownWindow) << c.rate;
        EXPECT_EQ(down.size, c.pitchDownSize) << c.rate;
        EXPECT_EQ(down.bufferLeft.size(), static_cast<size_t>(c.pitchDownSize));

        const Reverser& reverser = engine.cells[kReverse].reverser;
        EXPECT_EQ(reverser.halfSize, c.reverserHalf) << c.rate;
        EXPECT_EQ(reverser.segmentLength, c.reverserHalf);
        EXPECT_EQ(reverser.position, 0);
        EXPECT_EQ(reverser.bufferLeft.size(), 2 * static_cast<size_t>(c.reverserHalf));
        EXPECT_EQ(reverser.bufferRight.size(), 2 * static_cast<size_t>(c.reverserHalf));
    }
}

TEST(EnginePreparation, GhostStagesHaveFixedLengths) {
    const int32_t lengths[8] = {426, 1137, 321, 831, 457, 1168, 352, 862};
    for (double rate : {8000.0, 44100.0, 192000.0}) {
        Vesperine engine;
        engine.prepare(rate, 64);
        for (int s = 0; s < 8; ++s) {
            const Allpass& stage = engine.cells[kGhost].diffuser[s];
            EXPECT_EQ(stage.length, lengths[s]) << rate;
            EXPECT_EQ(stage.buffer.size(), static_cast<size_t>(lengths[s]));
            EXPECT_EQ(stage.index, 0);
        }
    }
}

// Only the cell that uses a record gets its buffers.
TEST(EnginePreparation, OtherCellsGetNoVoicingBuffers) {
    Vesperine engine;
    engine.prepare(48000.0, 64);
    for (int32_t k = 0; k < kCellCount; ++k) {
        const CellState& cell = engine.cells[k];
        if (k != kPitchUp && k != kPitchDown) {
            EXPECT_EQ(cell.pitch.bufferLeft.size(), 0u) << k;
            EXPECT_EQ(cell.pitch.bufferRight.size(), 0u) << k;
        }
        if (k != kReverse) {
            EXPECT_EQ(cell.reverser.bufferLeft.size(), 0u) << k;
            EXPECT_EQ(cell.reverser.bufferRight.size(), 0u) << k;
        }
        if (k != kGhost) {
            for (const Allpass& stage : cell.diffuser) EXPECT_EQ(stage.buffer.size(), 0u) << k;
        }
    }
}

// A second preparation at another rate starts again from scratch.
TEST(EnginePreparation, NewRateReplacesTheBuffers) {
    Vesperine engine;
    engine.prepare(96000.0, 64);
    engine.prepare(8000.0, 64);
    EXPECT_EQ(engine.sampleRate, 8000.0f);
    EXPECT_EQ(engine.cells[kClean].delayLeft.buffer.size(), 32768u);
    EXPECT_EQ(engine.cells[kPitchDown].pitch.size, 4096);
    EXPECT_EQ(engine.cells[kReverse].reverser.halfSize, 24064);
}

// Feeds one impulse into the Clean cell of an engine at full amount through
// the grid and notes the frame of the first echo heard on the left.
struct ImpulseRun {
    std::unique_ptr<Vesperine> engine;
    std::vector<float> left, right;
    int64_t frame = 0;
    int64_t echoAt = -1;

    explicit ImpulseRun(double rate) : engine(std::make_unique<Vesperine>()) {
        engine->setParameterPlain(kMixParameter, 100.0f);
        engine->setParameterPlain(kSpeedParameter, 8.0f);  // "1/4"
        engine->setParameterPlain(kFeedbackParameter, 0.0f);
        engine->setParameterPlain(kOutputParameter, 0.0f);
        engine->prepare(rate, 256);
        // One block brings the tempo to this rate; the reset then snaps the
        // delay to it.
        block(256, false);
        engine->reset();
        frame = 0;
    }

    void block(int32_t frames, bool impulse = true) {
        left.assign(static_cast<size_t>(frames), 0.0f);
        right.assign(static_cast<size_t>(frames), 0.0f);
        if (impulse && frame == 0) left[0] = 0.5f;
        float* inputs[2] = {left.data(), right.data()};
        float* outputs[2] = {left.data(), right.data()};
        ProcessContext context;
        context.inputs = inputs;
        context.outputs = outputs;
        context.numInputs = 2;
        context.numOutputs = 2;
        context.sampleFrames = frames;
        context.tempoValid = true;
        context.tempo = 120.0;
        engine->process(context);
        for (int32_t i = 0; i < frames; ++i) {
            if (echoAt < 0 && frame + i > 0 && left[static_cast<size_t>(i)] != 0.0f)
                echoAt = frame + i;
        }
        frame += frames;
    }
};

// Two instances at different rates, processed block by block in turn: each
// keeps the rate of its own preparation for its delays, filters and tails.
TEST(EnginePreparation, InstancesKeepTheirOwnRates) {
    ImpulseRun slow(44100.0);
    ImpulseRun fast(96000.0);
    EXPECT_EQ(slow.engine->sampleRate, 44100.0f);
    EXPECT_EQ(fast.engine->sampleRate, 96000.0f);
    while (fast.frame < 50000) {
        slow.block(256);
        fast.block(256);
    }
    // A quarter note at 120 BPM: half a second at each instance's rate.
    EXPECT_EQ(slow.echoAt, 22050);
    EXPECT_EQ(fast.echoAt, 48000);
    EXPECT_EQ(slow.engine->cells[kClean].delayLeft.buffer.size(), 262144u);
    EXPECT_EQ(fast.engine->cells[kClean].delayLeft.buffer.size(), 524288u);
    EXPECT_EQ(slow.engine->targetDelay(), 22050.0f);
    EXPECT_EQ(fast.engine->targetDelay(), 48000.0f);
    EXPECT_FLOAT_EQ(slow.engine->cellTailSeconds(kClean), 2.0f * 0.5f + 0.2f);
    EXPECT_FLOAT_EQ(fast.engine->cellTailSeconds(kClean), 2.0f * 0.5f + 0.2f);
}

}  // namespace
}  // namespace vok::test
