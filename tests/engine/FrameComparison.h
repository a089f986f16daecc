// Compares a stereo-pair frame with the scalar frame: every voicing must give
// exactly the samples and the state of the scalar frame, whether its reads may
// be separated from its writes (long delays) or not (the shortest delays),
// on lines filling, filling over stale slots, full, or full with the write
// position passing the end of the ring during the run.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/CellRig.h"
#include "engine/EchoFrame.h"
#include "engine/voicings/BasicVoicings.h"
#include "engine/voicings/DarkVoicing.h"
#include "engine/voicings/DistortVoicing.h"
#include "engine/voicings/DuckedVoicing.h"
#include "engine/voicings/FilterSweepVoicing.h"
#include "engine/voicings/GhostVoicing.h"
#include "engine/voicings/GlitchVoicing.h"
#include "engine/voicings/LofiVoicing.h"
#include "engine/voicings/PitchShiftVoicing.h"
#include "engine/voicings/ReverseVoicing.h"
#include "engine/voicings/RotaVoicing.h"
#include "engine/voicings/TapeVoicing.h"
#include "engine/voicings/VibratoVoicing.h"

namespace vok::test {


// Buffers a voicing does not use are empty (and have no storage).
inline bool sameBits(const float* a, const float* b, size_t n) {
    return n == 0 || std::memcmp(a, b, n * sizeof(float)) == 0;
}

inline void expectSameState(const CellState& a, const CellState& b, int32_t cell) {
    SCOPED_TRACE(cell);
    EXPECT_EQ(a.delayLeft.writeIndex, b.delayLeft.writeIndex);
    EXPECT_EQ(a.delayRight.writeIndex, b.delayRight.writeIndex);
    EXPECT_EQ(a.delayLeft.dirty, b.delayLeft.dirty);
    EXPECT_TRUE(
        sameBits(a.delayLeft.buffer.data(), b.delayLeft.buffer.data(), a.delayLeft.buffer.size()));
    EXPECT_TRUE(sameBits(a.delayRight.buffer.data(), b.delayRight.buffer.data(),
                         a.delayRight.buffer.size()));
    const Biquad* fa[] = {&a.filterALeft, &a.filterARight, &a.filterBLeft, &a.filterBRight};
    const Biquad* fb[] = {&b.filterALeft, &b.filterARight, &b.filterBLeft, &b.filterBRight};
    for (int f = 0; f < 4; ++f) {
        EXPECT_TRUE(sameBits(&fa[f]->z1, &fb[f]->z1, 1)) << "filter " << f;
        EXPECT_TRUE(sameBits(&fa[f]->z2, &fb[f]->z2, 1)) << "filter " << f;
    }
    for (const auto* pair : {&a.sweepLeft, &a.sweepRight}) {
        const auto& other = pair == &a.sweepLeft ? b.sweepLeft : b.sweepRight;
        EXPECT_TRUE(sameBits(&pair->ic1eq, &other.ic1eq, 1));
        EXPECT_TRUE(sameBits(&pair->ic2eq, &other.ic2eq, 1));
        EXPECT_TRUE(sameBits(&pair->band, &other.band, 1));
    }
    EXPECT_TRUE(sameBits(&a.currentDelay, &b.currentDelay, 1));
    EXPECT_TRUE(sameBits(&a.lfoPhase, &b.lfoPhase, 1));
    EXPECT_TRUE(sameBits(&a.duckGain, &b.duckGain, 1));
    EXPECT_TRUE(sameBits(&a.duck.envelope, &b.duck.envelope, 1));
    EXPECT_TRUE(sameBits(&a.crush.heldLeft, &b.crush.heldLeft, 1));
    EXPECT_EQ(a.glitchSlot, b.glitchSlot);
    EXPECT_TRUE(sameBits(&a.glitchOffset, &b.glitchOffset, 1));
    EXPECT_TRUE(sameBits(&a.pitch.phase, &b.pitch.phase, 1));
    EXPECT_EQ(a.pitch.writeIndex, b.pitch.writeIndex);
    EXPECT_TRUE(
        sameBits(a.pitch.bufferLeft.data(), b.pitch.bufferLeft.data(), a.pitch.bufferLeft.size()));
    EXPECT_EQ(a.reverser.position, b.reverser.position);
    EXPECT_EQ(a.reverser.ready, b.reverser.ready);
    EXPECT_TRUE(sameBits(a.reverser.bufferLeft.data(), b.reverser.bufferLeft.data(),
                         a.reverser.bufferLeft.size()));
    for (int s = 0; s < 8; ++s) {
        EXPECT_EQ(a.diffuser[s].index, b.diffuser[s].index);
        EXPECT_TRUE(sameBits(a.diffuser[s].buffer.data(), b.diffuser[s].buffer.data(),
                             a.diffuser[s].buffer.size()));
    }
}

inline CallContext contextOf(Vesperine& engine) {
    return CallContext{engine.targetDelay(),  engine.feedbackFactor(),  engine.sampleRate,
                       engine.beatsPerSample, engine.blockBeatPosition, &engine.randomState};
}

// The delay lines a run starts from: freshly reset and filling, filling
// after a reset with every slot still holding a non-number from before it
// (none may be heard), or full (every slot counts as written: the working
// copies without the filling check), also with the write position near the
// ring's end.
enum class Lines { Filling, FillingOverStale, Full, FullWrapping };

inline void prepareLines(CellState& cell, Lines lines) {
    for (DelayLine* line : {&cell.delayLeft, &cell.delayRight}) {
        if (lines == Lines::FillingOverStale) {
            for (size_t i = 0; i < line->buffer.size(); ++i) line->buffer[i] = __builtin_nanf("");
        }
        if (lines == Lines::Full || lines == Lines::FullWrapping) line->dirty = line->mask + 1;
        // 5000 slots before the end: the run's writes pass it.
        if (lines == Lines::FullWrapping) line->writeIndex = line->mask + 1 - 5000;
    }
}

inline bool anyNaN(const std::vector<float>& samples) {
    for (float x : samples) {
        if (std::isnan(x)) return true;
    }
    return false;
}

// Runs one voicing through the scalar frame and through Frame over calls of varied lengths with a
// varying amount, loud noise (so the feedback knee is taken) and, halfway,
// a change of division that makes the delay glide.
template <class Frame, class Voicing>
void compareFrames(int32_t cell, float samplesPerBeat, int32_t speed, int32_t otherSpeed,
                   Lines lines) {
    CellRig scalar(cell, samplesPerBeat, speed, 90.0f, 48000.0);
    CellRig paired(cell, samplesPerBeat, speed, 90.0f, 48000.0);
    prepareLines(scalar.state(), lines);
    prepareLines(paired.state(), lines);
    const std::vector<float> inL = noise(20000, 0.9f, 7u), inR = noise(20000, 0.9f, 99u);
    std::vector<float> a(2 * kSubBlockFrames), b(2 * kSubBlockFrames);
    size_t at = 0;
    double beat = 0.25;
    for (int call = 0; at + kSubBlockFrames <= inL.size(); ++call) {
        if (call == 150) {
            scalar.engine->setParameterPlain(kSpeedParameter, static_cast<float>(otherSpeed));
            paired.engine->setParameterPlain(kSpeedParameter, static_cast<float>(otherSpeed));
        }
        const int32_t n = 1 + (call * 37) % kSubBlockFrames;
        float ramp[kSubBlockFrames];
        for (int32_t i = 0; i < n; ++i) ramp[i] = static_cast<float>((call + i) % 11) * 0.1f;
        for (CellRig* rig : {&scalar, &paired}) rig->engine->blockBeatPosition = beat;
        std::memcpy(a.data(), inL.data() + at, n * sizeof(float));
        std::memcpy(a.data() + kSubBlockFrames, inR.data() + at, n * sizeof(float));
        b = a;
        CallContext cs = contextOf(*scalar.engine);
        CallContext cp = contextOf(*paired.engine);
        runEchoFrame<Voicing, ScalarFrame>(scalar.state(), cs, a.data(),
                                           a.data() + kSubBlockFrames, ramp, n);
        runEchoFrame<Voicing, Frame>(paired.state(), cp, b.data(), b.data() + kSubBlockFrames,
                                     ramp, n);
        ASSERT_TRUE(sameBits(a.data(), b.data(), a.size())) << "cell " << cell << ", call " << call;
        ASSERT_FALSE(anyNaN(a)) << "cell " << cell << ", call " << call;
        at += static_cast<size_t>(n);
        beat += n * scalar.engine->beatsPerSample;
    }
    expectSameState(scalar.state(), paired.state(), cell);
    EXPECT_EQ(scalar.engine->randomState, paired.engine->randomState);
}

// Every voicing through Frame against the scalar frame.
template <class Frame>
void compareAllVoicings(float samplesPerBeat, int32_t speed, int32_t otherSpeed, Lines lines) {
    compareFrames<Frame, CleanVoicing>(kClean, samplesPerBeat, speed, otherSpeed, lines);
    compareFrames<Frame, PingPongVoicing>(kPingPong, samplesPerBeat, speed, otherSpeed, lines);
    compareFrames<Frame, TapeVoicing>(kTape, samplesPerBeat, speed, otherSpeed, lines);
    compareFrames<Frame, LofiVoicing>(kLofi, samplesPerBeat, speed, otherSpeed, lines);
    compareFrames<Frame, DarkVoicing>(kDark, samplesPerBeat, speed, otherSpeed, lines);
    compareFrames<Frame, FilterSweepVoicing>(kFilterSweep, samplesPerBeat, speed, otherSpeed,
                                             lines);
    compareFrames<Frame, PitchUpVoicing>(kPitchUp, samplesPerBeat, speed, otherSpeed, lines);
    compareFrames<Frame, PitchDownVoicing>(kPitchDown, samplesPerBeat, speed, otherSpeed, lines);
    compareFrames<Frame, ReverseVoicing>(kReverse, samplesPerBeat, speed, otherSpeed, lines);
    compareFrames<Frame, DistortVoicing>(kDistort, samplesPerBeat, speed, otherSpeed, lines);
    compareFrames<Frame, RotaVoicing>(kRota, samplesPerBeat, speed, otherSpeed, lines);
    compareFrames<Frame, VibratoVoicing>(kVibrato, samplesPerBeat, speed, otherSpeed, lines);
    compareFrames<Frame, SplitVoicing>(kSplit, samplesPerBeat, speed, otherSpeed, lines);
    compareFrames<Frame, DuckedVoicing>(kDucked, samplesPerBeat, speed, otherSpeed, lines);
    compareFrames<Frame, GlitchVoicing>(kGlitch, samplesPerBeat, speed, otherSpeed, lines);
    compareFrames<Frame, GhostVoicing>(kGhost, samplesPerBeat, speed, otherSpeed, lines);
}

constexpr Lines kAllLines[] = {Lines::Filling, Lines::FillingOverStale, Lines::Full,
                               Lines::FullWrapping};

}  // namespace vok::test
