// What resetting a cell clears and computes: the filter designs of every
// cell, the fields it restores or keeps, and that it costs only what the cell
// wrote since its last reset.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/CellRig.h"
#include "engine/Vesperine.h"

namespace vok::test {
namespace {

enum class Shape { None, LowPass, HighPass, BandPass };

struct Design {
    Shape shape;
    double frequency;
    float damping;  // 2·Q
};

struct Expected {
    float b0, b1, b2, a1, a2;
};

// The cookbook designs, in double precision and rounded once; a corner above
// 45 % of the rate is designed at 45 %.
Expected cookbook(const Design& d, float rate) {
    if (d.shape == Shape::None) return {1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    const double corner = std::min(d.frequency, 0.45 * static_cast<double>(rate));
    const double w = 2.0 * 3.14159265358979323846 * corner / static_cast<double>(rate);
    const double cosw = std::cos(w);
    const double alpha = std::sin(w) / static_cast<double>(d.damping);
    const double norm = 1.0 + alpha;
    double b0, b1, b2;
    if (d.shape == Shape::LowPass) {
        b0 = (1.0 - cosw) / 2.0 / norm;
        b1 = (1.0 - cosw) / norm;
        b2 = b0;
    } else if (d.shape == Shape::HighPass) {
        b0 = (1.0 + cosw) / 2.0 / norm;
        b1 = -(1.0 + cosw) / norm;
        b2 = b0;
    } else {
        b0 = alpha / norm;
        b1 = 0.0;
        b2 = -alpha / norm;
    }
    return {static_cast<float>(b0), static_cast<float>(b1), static_cast<float>(b2),
            static_cast<float>(-2.0 * cosw / norm), static_cast<float>((1.0 - alpha) / norm)};
}

// |H| of a biquad's coefficients at a frequency, evaluated in double.
double magnitudeAt(const Biquad& f, double hz, double rate) {
    const std::complex<double> z1 = std::polar(1.0, -2.0 * 3.14159265358979323846 * hz / rate);
    const std::complex<double> z2 = z1 * z1;
    const double b0 = f.b0, b1 = f.b1, b2 = f.b2, a1 = f.a1, a2 = f.a2;
    return std::abs((b0 + b1 * z1 + b2 * z2) / (1.0 + a1 * z1 + a2 * z2));
}

constexpr Design kPass = {Shape::None, 0.0, 0.0f};
constexpr Design lp(double f, float d) { return {Shape::LowPass, f, d}; }
constexpr Design hp(double f, float d) { return {Shape::HighPass, f, d}; }
constexpr Design bp(double f, float d) { return {Shape::BandPass, f, d}; }

struct CellDesign {
    int32_t cell;
    Design pairA, pairB;
};

const CellDesign kDesigns[] = {
    {kClean, lp(12000, 1.2f), kPass},
    {kPingPong, lp(12000, 1.2f), kPass},
    {kTape, lp(5000, 1.2f), hp(90, 1.4142f)},
    {kLofi, bp(1300, 1.2f), kPass},
    {kDark, lp(1700, 1.2f), hp(160, 1.4142f)},
    {kFilterSweep, kPass, kPass},
    {kPitchUp, lp(7000, 1.2f), hp(250, 1.4142f)},
    {kPitchDown, lp(4000, 1.2f), hp(70, 1.4142f)},
    {kReverse, lp(12000, 1.2f), kPass},
    {kDistort, hp(180, 1.4142f), lp(6000, 1.4142f)},
    {kRota, lp(12000, 1.2f), kPass},
    {kVibrato, lp(12000, 1.2f), kPass},
    {kSplit, lp(12000, 1.2f), kPass},
    {kDucked, kPass, kPass},
    {kGlitch, lp(12000, 1.2f), kPass},
    {kGhost, lp(5500, 1.2f), kPass},
};

void expectCoefficients(const Biquad& f, const Expected& e, const char* what, int32_t cell,
                        float rate) {
    EXPECT_EQ(f.b0, e.b0) << what << " of cell " << cell << " at " << rate;
    EXPECT_EQ(f.b1, e.b1) << what << " of cell " << cell << " at " << rate;
    EXPECT_EQ(f.b2, e.b2) << what << " of cell " << cell << " at " << rate;
    EXPECT_EQ(f.a1, e.a1) << what << " of cell " << cell << " at " << rate;
    EXPECT_EQ(f.a2, e.a2) << what << " of cell " << cell << " at " << rate;
}

TEST(CellReset, DesignsEveryCellsFiltersInDoublePrecision) {
    for (float rate : {8000.0f, 16000.0f, 22050.0f, 44100.0f, 48000.0f, 96000.0f}) {
        Vesperine engine;
        engine.prepare(rate, 64);
        for (const CellDesign& c : kDesigns) {
            const CellState& cell = engine.cells[c.cell];
            const Expected a = cookbook(c.pairA, rate);
            const Expected b = cookbook(c.pairB, rate);
            expectCoefficients(cell.filterALeft, a, "pair A left", c.cell, rate);
            expectCoefficients(cell.filterARight, a, "pair A right", c.cell, rate);
            expectCoefficients(cell.filterBLeft, b, "pair B left", c.cell, rate);
            expectCoefficients(cell.filterBRight, b, "pair B right", c.cell, rate);
        }
    }
}

// Every filter is stable at every rate the grid accepts, corners above
// Nyquist included: unstable poles would turn the whole signal into NaN.
TEST(CellReset, EveryFilterIsStableAtEveryRate) {
    for (float rate : {8000.0f, 11025.0f, 16000.0f, 22050.0f, 24000.0f, 26000.0f, 32000.0f,
                       44100.0f, 384000.0f}) {
        Vesperine engine;
        engine.prepare(rate, 64);
        for (const CellState& cell : engine.cells) {
            for (const Biquad* f : {&cell.filterALeft, &cell.filterBLeft}) {
                EXPECT_LT(std::fabs(f->a2), 1.0f) << rate;
                EXPECT_LT(std::fabs(f->a1), 1.0f + f->a2) << rate;
            }
        }
    }
}

// The designs do what their names say: unity in the pass band, Q = d/2 at
// the corner of the low- and high-passes, a 0 dB peak for the band-pass.
TEST(CellReset, FilterDesignsHaveTheirGainsAtTheCorner) {
    constexpr double rate = 48000.0;
    Vesperine engine;
    engine.prepare(rate, 64);
    for (const CellDesign& c : kDesigns) {
        const CellState& cell = engine.cells[c.cell];
        const std::pair<const Biquad*, Design> pairs[] = {{&cell.filterALeft, c.pairA},
                                                          {&cell.filterBLeft, c.pairB}};
        for (const auto& [filter, design] : pairs) {
            const double corner = magnitudeAt(*filter, design.frequency, rate);
            switch (design.shape) {
                case Shape::LowPass:
                    EXPECT_NEAR(magnitudeAt(*filter, 0.0, rate), 1.0, 1e-5) << c.cell;
                    EXPECT_NEAR(corner, design.damping / 2.0, 1e-4) << c.cell;
                    break;
                case Shape::HighPass:
                    EXPECT_NEAR(magnitudeAt(*filter, rate / 2, rate), 1.0, 1e-5) << c.cell;
                    EXPECT_NEAR(corner, design.damping / 2.0, 1e-4) << c.cell;
                    break;
                case Shape::BandPass:
                    EXPECT_NEAR(corner, 1.0, 1e-5) << c.cell;
                    EXPECT_NEAR(magnitudeAt(*filter, 0.0, rate), 0.0, 1e-6) << c.cell;
                    break;
                case Shape::None:
                    EXPECT_EQ(magnitudeAt(*filter, 1000.0, rate), 1.0) << c.cell;
                    break;
            }
        }
    }
}

// About 5 ms and 220 ms at every rate, computed in single precision (which
// costs the release a few parts in 10^4 at high rates).
TEST(CellReset, DuckedFollowerCoefficientsFollowTheRate) {
    for (float rate : {8000.0f, 44100.0f, 96000.0f}) {
        Vesperine engine;
        engine.prepare(rate, 64);
        const EnvelopeFollower& duck = engine.cells[kDucked].duck;
        EXPECT_EQ(duck.attack, 1.0f - std::exp(-1.0f / (0.005f * rate)));
        EXPECT_EQ(duck.release, 1.0f - std::exp(-1.0f / (0.22f * rate)));
        EXPECT_NEAR(duck.attack, 1.0 - std::exp(-1.0 / (0.005 * rate)), 1e-5 * duck.attack);
        EXPECT_NEAR(duck.release, 1.0 - std::exp(-1.0 / (0.22 * rate)), 1e-3 * duck.release);
        EXPECT_EQ(engine.cells[kClean].duck.attack, 0.01f);  // only Ducked's are set
    }
}

// Everything a cell writes, checked in full after a reset.
void expectAllZero(const ZeroedBuffer& buffer, const char* what, int32_t cell) {
    size_t nonZero = 0;
    for (size_t i = 0; i < buffer.size(); ++i) nonZero += buffer[i] != 0.0f;
    EXPECT_EQ(nonZero, 0u) << what << " of cell " << cell;
}

// The delay lines are not cleared: they start filling again from slot 0 and
// read every slot they have not written since as silence.
void expectSilent(const CellState& cell, int32_t k) {
    EXPECT_EQ(cell.delayLeft.dirty, 0) << k;
    EXPECT_EQ(cell.delayRight.dirty, 0) << k;
    expectAllZero(cell.pitch.bufferLeft, "left pitch buffer", k);
    expectAllZero(cell.pitch.bufferRight, "right pitch buffer", k);
    expectAllZero(cell.reverser.bufferLeft, "left reverser buffer", k);
    expectAllZero(cell.reverser.bufferRight, "right reverser buffer", k);
    for (const Allpass& stage : cell.diffuser) expectAllZero(stage.buffer, "allpass stage", k);
    for (const Biquad* f :
         {&cell.filterALeft, &cell.filterARight, &cell.filterBLeft, &cell.filterBRight}) {
        EXPECT_EQ(f->z1, 0.0f) << k;
        EXPECT_EQ(f->z2, 0.0f) << k;
    }
    for (const StateVariableFilter* f : {&cell.sweepLeft, &cell.sweepRight}) {
        EXPECT_EQ(f->ic1eq, 0.0f) << k;
        EXPECT_EQ(f->ic2eq, 0.0f) << k;
    }
    EXPECT_EQ(cell.crush.counter, 0.0f) << k;
    EXPECT_EQ(cell.crush.heldLeft, 0.0f) << k;
    EXPECT_EQ(cell.crush.heldRight, 0.0f) << k;
    EXPECT_EQ(cell.duck.envelope, 0.0f) << k;
    EXPECT_EQ(cell.delayLeft.writeIndex, 0) << k;
    EXPECT_EQ(cell.delayRight.writeIndex, 0) << k;
}

// Zeroes every buffer of a cell from end to end, whatever it wrote.
void clearEverything(CellState& cell) {
    for (ZeroedBuffer* b :
         {&cell.delayLeft.buffer, &cell.delayRight.buffer, &cell.pitch.bufferLeft,
          &cell.pitch.bufferRight, &cell.reverser.bufferLeft, &cell.reverser.bufferRight})
        b->clear(0, b->size());
    for (Allpass& stage : cell.diffuser) stage.buffer.clear(0, stage.buffer.size());
}

// Whatever a line held before its reset, here loud non-numbers in every slot.
void plantStaleSamples(CellState& cell) {
    for (ZeroedBuffer* b : {&cell.delayLeft.buffer, &cell.delayRight.buffer}) {
        for (size_t i = 0; i < b->size(); ++i) (*b)[i] = __builtin_nanf("");
    }
}

// A cell that ran W frames, reset, sounds exactly like the same cell whose
// every buffer was cleared in full, whether it wrote a little, more than its
// small buffers hold, or wrapped its delay lines; nothing its lines held
// before the reset is ever heard.
TEST(CellReset, ClearsWhatWasWrittenAsIfItClearedEverything) {
    constexpr double rate = 48000.0;
    constexpr int32_t lineSize = 262144;
    // A 500-frame echo, so the voicings' own buffers fill early too.
    const int32_t written[] = {100, 1000, 20000, lineSize + 777};
    const std::vector<float> history = noise(lineSize + 777, 0.8f, 7u);
    const std::vector<float> probe = noise(9000, 0.5f, 99u);
    for (int32_t k = 0; k < kCellCount; ++k) {
        for (int32_t w : written) {
            const std::vector<float> part(history.begin(), history.begin() + w);
            CellRig partial(k, 4000.0f, kThirtySecond, 60.0f, rate);
            CellRig full(k, 4000.0f, kThirtySecond, 60.0f, rate);
            partial.run(part, part);
            full.run(part, part);
            EXPECT_EQ(partial.state().delayLeft.dirty, std::min(w, lineSize)) << k;
            EXPECT_EQ(partial.state().delayRight.dirty, std::min(w, lineSize)) << k;

            partial.restart();
            clearEverything(full.state());
            full.restart();
            expectSilent(partial.state(), k);
            plantStaleSamples(partial.state());

            const Stereo a = partial.run(probe, probe);
            const Stereo b = full.run(probe, probe);
            EXPECT_EQ(std::memcmp(a.left.data(), b.left.data(), probe.size() * sizeof(float)), 0)
                << "cell " << k << " after " << w << " frames";
            EXPECT_EQ(std::memcmp(a.right.data(), b.right.data(), probe.size() * sizeof(float)), 0)
                << "cell " << k << " after " << w << " frames";
        }
    }
}

// Number of resident pages of a buffer that came from fresh anonymous pages.
size_t residentPages(const ZeroedBuffer& buffer) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t bytes = buffer.size() * sizeof(float);
    std::vector<unsigned char> pages((bytes + page - 1) / page);
    if (mincore(const_cast<float*>(buffer.data()), bytes, pages.data()) != 0) return SIZE_MAX;
    size_t count = 0;
    for (unsigned char p : pages) count += p & 1u;
    return count;
}

// The grid resets all 16 cells on every program change: idle cells must cost
// nothing, neither work nor memory. Only Clean sounds here; every other
// cell's large buffers stay untouched, not even brought into memory.
TEST(CellReset, IdleCellsTouchNoneOfTheirBuffers) {
    Vesperine engine;
    engine.setParameterPlain(kMixParameter, 50.0f);  // Single mode, "Clean"
    engine.prepare(48000.0, 256);
    engine.reset();
    std::vector<float> left = noise(256, 0.5f), right = noise(256, 0.5f, 3u);
    float* inputs[2] = {left.data(), right.data()};
    std::vector<float> outL(256), outR(256);
    float* outputs[2] = {outL.data(), outR.data()};
    ProcessContext context;
    context.inputs = inputs;
    context.outputs = outputs;
    context.numInputs = 2;
    context.numOutputs = 2;
    context.sampleFrames = 256;
    for (int block = 0; block < 48000 / 256; ++block) {
        engine.process(context);
        if (block % 50 == 0) engine.reset();
    }
    for (int32_t k = 1; k < kCellCount; ++k) {
        const CellState& cell = engine.cells[k];
        EXPECT_EQ(cell.delayLeft.dirty, 0) << k;
        EXPECT_EQ(cell.delayRight.dirty, 0) << k;
        EXPECT_EQ(cell.pitch.dirty, 0) << k;
        EXPECT_EQ(cell.reverser.dirty, 0) << k;
        for (const ZeroedBuffer* b :
             {&cell.delayLeft.buffer, &cell.delayRight.buffer, &cell.pitch.bufferLeft,
              &cell.pitch.bufferRight, &cell.reverser.bufferLeft, &cell.reverser.bufferRight}) {
            if (b->size() * sizeof(float) >= 65536) {
                EXPECT_EQ(residentPages(*b), 0u) << k;
            }
        }
    }
    // The sounding cell shows that the residency test sees written pages.
    EXPECT_GT(engine.cells[kClean].delayLeft.dirty, 0);
    EXPECT_GT(residentPages(engine.cells[kClean].delayLeft.buffer), 0u);
}

// What a reset leaves as it was, and what it restores.
TEST(CellReset, KeepsFreeRunningStateAndRestoresTheRest) {
    const int32_t cells[] = {kTape, kVibrato, kGlitch, kDucked, kPitchUp, kReverse, kGhost};
    for (int32_t k : cells) {
        CellRig rig(k, 4000.0f, kQuarter, 50.0f, 48000.0);
        rig.startBeat = 3.1;
        rig.run(noise(7000, 0.7f), noise(7000, 0.7f, 5u));
        CellState& cell = rig.state();
        const float phase = cell.lfoPhase;
        const uint32_t random = rig.engine->randomState;
        const int32_t pitchWrite = cell.pitch.writeIndex;
        const int32_t segment = cell.reverser.segmentLength;
        const size_t lineSize = cell.delayLeft.buffer.size();
        if (k == kTape || k == kVibrato) {
            EXPECT_NE(phase, 0.0f);
        }
        if (k == kGlitch) {
            EXPECT_NE(random, 0x9E3779B9u);
        }
        if (k == kPitchUp) {
            EXPECT_NE(pitchWrite, 0);
        }
        if (k == kReverse) {
            EXPECT_NE(cell.reverser.position, 0);
        }
        rig.engine->setParameterPlain(kSpeedParameter, 2.0f);  // "1/16": 1000 samples

        rig.engine->resetCell(k);
        EXPECT_EQ(cell.lfoPhase, phase) << k;
        EXPECT_EQ(rig.engine->randomState, random) << k;
        EXPECT_EQ(cell.pitch.writeIndex, pitchWrite) << k;
        EXPECT_EQ(cell.reverser.segmentLength, segment) << k;
        EXPECT_EQ(cell.delayLeft.buffer.size(), lineSize) << k;
        EXPECT_EQ(cell.currentDelay, 1000.0f) << k;  // snapped to the new target
        EXPECT_EQ(cell.glitchSlot, -1) << k;
        EXPECT_EQ(cell.glitchOffset, 0.0f) << k;
        EXPECT_EQ(cell.duckGain, 1.0f) << k;
        EXPECT_EQ(cell.pitch.phase, 0.0f) << k;
        EXPECT_EQ(cell.reverser.position, 0) << k;
        EXPECT_FALSE(cell.reverser.writingSecondHalf) << k;
        EXPECT_FALSE(cell.reverser.ready) << k;
        for (const Allpass& stage : cell.diffuser) EXPECT_EQ(stage.index, 0) << k;
        expectSilent(cell, k);
    }
}

}  // namespace
}  // namespace vok::test
