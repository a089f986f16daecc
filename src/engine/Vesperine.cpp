#include "engine/Vesperine.h"

#include <array>
#include <atomic>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Version.h"
#include "engine/dsp/BiquadDesign.h"
#include "grid/RoundIndex.h"
#include "grid/SharedSampleRate.h"
#include "presets/FactoryBank.h"

namespace vok {

const float kDivisionBeats[12] = {0.125f,   0.16667f, 0.25f, 0.33333f, 0.375f, 0.5f,
                                  0.66667f, 0.75f,    1.0f,  1.33333f, 1.5f,   2.0f};

namespace {

const std::array<const char*, kCellCount> kCellNames = {
    "Clean",   "Ping Pong", "Tape", "Lofi",    "Dark",  "Filter Sweep", "Pitch Up", "Pitch Down",
    "Reverse", "Distort",   "Rota", "Vibrato", "Split", "Ducked",       "Glitch",   "Ghost"};

constexpr int32_t fourCharacterCode(char a, char b, char c, char d) {
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<unsigned char>(a)) << 24) |
                                (static_cast<uint32_t>(static_cast<unsigned char>(b)) << 16) |
                                (static_cast<uint32_t>(static_cast<unsigned char>(c)) << 8) |
                                static_cast<uint32_t>(static_cast<unsigned char>(d)));
}

// The tail announced to the host: 12 s, before the first prepare at the process-wide rate of
// the moment.
PluginDescriptor makeDescriptor() {
    PluginDescriptor d;
    d.effectName = "Vesperine";
    d.vendorName = "KORRIDANE";
    d.uniqueID = fourCharacterCode('Q', 'Z', 'V', 'R');
    d.version = kVesperineVersion;
    d.isSynth = false;
    d.numInputs = 2;
    d.numOutputs = 2;
    d.midiInput = false;
    d.midiOutput = false;
    d.initialDelay = 0;
    d.tailSeconds = 12;
    d.tailSize = tailFramesAt(sharedSampleRate().load(std::memory_order_relaxed), d.tailSeconds);
    return d;
}

ParameterInfo makeFeedbackParameter() {
    ParameterInfo info;
    info.id = "feedback";
    info.name = "Feedback";
    info.unit = "%";
    info.minValue = 0.0f;
    info.maxValue = 100.0f;
    info.defaultValue = 45.0f;
    info.decimals = 0;
    return info;
}

// Three seconds of echo plus room for the interpolation and the modulated
// reads, rounded up to a power of two so every index is reduced by a mask.
int32_t delayLineSize(int32_t threeSeconds) {
    int32_t size = 1;
    while (size < threeSeconds + 68) size *= 2;
    return size;
}

// Pitch Up's window factor sits one ulp above 0.04f (bits 0x3D23D70B).
constexpr float kPitchUpWindow = 0x1.47ae16p-5f;
constexpr float kPitchDownWindow = 0.07f;

constexpr int32_t kGhostStageLengths[8] = {426, 1137, 321, 831, 457, 1168, 352, 862};

struct FilterDesign {
    bool used;
    BiquadShape shape;
    double frequency;
    float damping;
};

constexpr FilterDesign kNone = {false, BiquadShape::LowPass, 0.0, 0.0f};
constexpr float kQ06 = 1.2f;
constexpr float kQ0707 = 1.4142f;

constexpr FilterDesign lowPass(double frequency, float damping) {
    return {true, BiquadShape::LowPass, frequency, damping};
}
constexpr FilterDesign highPass(double frequency, float damping) {
    return {true, BiquadShape::HighPass, frequency, damping};
}
constexpr FilterDesign bandPass(double frequency, float damping) {
    return {true, BiquadShape::BandPass, frequency, damping};
}

struct CellFilters {
    FilterDesign pairA, pairB;
};

// Per cell: pair A, pair B. Cells without a design keep their pass-through
// coefficients (Filter Sweep uses its own filter, Ducked hears the plain
// delayed signal).
constexpr CellFilters kCellFilters[kCellCount] = {
    {lowPass(12000.0, kQ06), kNone},                     // Clean
    {lowPass(12000.0, kQ06), kNone},                     // Ping Pong
    {lowPass(5000.0, kQ06), highPass(90.0, kQ0707)},     // Tape
    {bandPass(1300.0, kQ06), kNone},                     // Lofi
    {lowPass(1700.0, kQ06), highPass(160.0, kQ0707)},    // Dark
    {kNone, kNone},                                      // Filter Sweep
    {lowPass(7000.0, kQ06), highPass(250.0, kQ0707)},    // Pitch Up
    {lowPass(4000.0, kQ06), highPass(70.0, kQ0707)},     // Pitch Down
    {lowPass(12000.0, kQ06), kNone},                     // Reverse
    {highPass(180.0, kQ0707), lowPass(6000.0, kQ0707)},  // Distort
    {lowPass(12000.0, kQ06), kNone},                     // Rota
    {lowPass(12000.0, kQ06), kNone},                     // Vibrato
    {lowPass(12000.0, kQ06), kNone},                     // Split
    {kNone, kNone},                                      // Ducked
    {lowPass(12000.0, kQ06), kNone},                     // Glitch
    {lowPass(5500.0, kQ06), kNone},                      // Ghost
};

BiquadCoefficients designFor(const FilterDesign& design, float sampleRate) {
    if (!design.used) return {};
    return designBiquad(design.shape, design.frequency, sampleRate, design.damping);
}

}  // namespace

Vesperine::Vesperine() : FxGrid(makeDescriptor(), kCellNames, 50.0f) {
    addParameter(makeChoiceParameter("speed", "Speed",
                                     {"1/32", "1/16T", "1/16", "1/8T", "1/16D", "1/8", "1/4T",
                                      "1/8D", "1/4", "1/2T", "1/4D", "1/2"},
                                     7));
    addParameter(makeFeedbackParameter());
    for (const FactoryProgram& entry : makeFactoryBank()) {
        std::vector<float> values(entry.values.begin(), entry.values.end());
        addProgram(entry.name, values);
    }
}

// The cells release their buffers in descending order, then the grid goes.
Vesperine::~Vesperine() = default;

void Vesperine::prepareCells() {
    const int32_t threeSeconds = static_cast<int32_t>(3.0f * sampleRate);
    const int32_t lineSize = delayLineSize(threeSeconds);
    for (int32_t k = 0; k < kCellCount; ++k) {
        CellState& cell = cells[k];
        cell.delayLeft.allocate(lineSize);
        cell.delayRight.allocate(lineSize);
        if (k == kPitchUp) cell.pitch.allocate(kPitchUpWindow * sampleRate);
        if (k == kPitchDown) cell.pitch.allocate(kPitchDownWindow * sampleRate);
        if (k == kReverse) cell.reverser.allocate(threeSeconds + 64);
        if (k == kGhost) {
            for (int32_t s = 0; s < 8; ++s) cell.diffuser[s].allocate(kGhostStageLengths[s]);
        }
    }
    for (int32_t k = 0; k < kCellCount; ++k) resetCell(k);
}

void Vesperine::resetCell(int32_t k) {
    CellState& cell = cells[k];
    // Frames run since the last reset (the lines are longer than any
    // allpass stage): what the diffuser has written.
    const int32_t framesRun = cell.delayLeft.dirty;

    cell.delayLeft.clear();
    cell.delayRight.clear();

    cell.filterALeft.clearState();
    cell.filterARight.clearState();
    cell.filterBLeft.clearState();
    cell.filterBRight.clearState();
    cell.sweepLeft.clearState();
    cell.sweepRight.clearState();
    cell.crush.clear();
    cell.duck.envelope = 0.0f;

    if (k == kPitchUp || k == kPitchDown) cell.pitch.clear();
    if (k == kReverse) cell.reverser.clear();
    if (k == kGhost) {
        for (Allpass& stage : cell.diffuser) stage.clear(framesRun);
    }

    cell.glitchOffset = 0.0f;
    cell.glitchSlot = -1;
    cell.duckGain = 1.0f;
    cell.currentDelay = targetDelay();

    // The designs depend on the rate alone: computed once per rate, not at
    // every reset of the audio thread.
    if (!(designRate == sampleRate)) designFilters();
    if (kCellFilters[k].pairA.used) applyBiquad(cell.filterALeft, cell.filterARight, designs[k][0]);
    if (kCellFilters[k].pairB.used) applyBiquad(cell.filterBLeft, cell.filterBRight, designs[k][1]);
    if (k == kDucked) {
        cell.duck.attack = duckAttack;
        cell.duck.release = duckRelease;
    }
}

void Vesperine::designFilters() {
    for (int32_t k = 0; k < kCellCount; ++k) {
        designs[k][0] = designFor(kCellFilters[k].pairA, sampleRate);
        designs[k][1] = designFor(kCellFilters[k].pairB, sampleRate);
    }
    duckAttack = 1.0f - std::exp(-1.0f / (0.005f * sampleRate));
    duckRelease = 1.0f - std::exp(-1.0f / (0.22f * sampleRate));
    designRate = sampleRate;
}

float Vesperine::targetDelay() const {
    const float speed = parameterValues[kSpeedParameter]->load(std::memory_order_relaxed);
    return delayMemo.get({speed, samplesPerBeat, sampleRate}, [&] {
        int32_t index = roundToIndex(normalizedToPlain(parameters[kSpeedParameter], speed));
        if (index > 11)
            index = 11;
        else if (index < 0)
            index = 0;
        const float raw = kDivisionBeats[index] * samplesPerBeat;
        const float longest = 3.0f * sampleRate;
        if (raw > longest) return longest;
        if (raw < 32.0f) return 32.0f;
        return raw;
    });
}

float Vesperine::feedbackFactor() const {
    const float value = parameterValues[kFeedbackParameter]->load(std::memory_order_relaxed);
    return feedbackMemo.get(
        {value}, [&] { return normalizedToPlain(parameters[kFeedbackParameter], value) * 0.0095f; });
}

float Vesperine::cellTailSeconds(int32_t k) {
    const float g = feedbackFactor();
    // Repeats until the echo has fallen by 60 dB, plus one; a function of g
    // alone, so it is computed again only when g changes.
    const float repeats = repeatsMemo.get(
        {g}, [&] { return g <= 0.01f ? 2.0f : 1.0f - 60.0f / (20.0f * std::log10(g)); });
    const float delay = targetDelay();
    const float spread = k == kSplit ? 1.5f : 1.0f;
    const float reversed = k == kReverse ? 2.0f * delay / sampleRate : 0.0f;
    const float seconds = repeats * delay / sampleRate * spread + reversed + 0.2f;
    return seconds < 12.0f ? seconds : 12.0f;
}

}  // namespace vok
