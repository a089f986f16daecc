// Drives one cell of a prepared engine directly, in 64-frame calls as the
// grid does, with a tempo chosen so that echo times are whole samples.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Vesperine.h"

namespace vok::test {

// Speed choices used by the tests.
enum Speed : int32_t {
    kThirtySecond = 0,
    kSixteenth = 2,
    kQuarter = 8,
    kHalf = 11,
};

constexpr double kPi = 3.14159265358979323846;

struct Stereo {
    std::vector<float> left, right;
};

inline std::vector<float> silence(size_t frames) { return std::vector<float>(frames, 0.0f); }

inline std::vector<float> sine(size_t frames, double hz, float amplitude, double rate = 44100.0) {
    std::vector<float> x(frames);
    for (size_t n = 0; n < frames; ++n)
        x[n] = amplitude * static_cast<float>(std::sin(2.0 * kPi * hz * static_cast<double>(n) / rate));
    return x;
}

// Deterministic noise in -amplitude..amplitude.
inline std::vector<float> noise(size_t frames, float amplitude, uint32_t seed = 12345u) {
    std::vector<float> x(frames);
    for (auto& v : x) {
        seed = seed * 1664525u + 1013904223u;
        v = amplitude * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
    }
    return x;
}

// The wet sample heard at a frame: out = in * (1 - 0.3 a) + 0.85 * wet.
inline float wetOf(float out, float in, float amount) {
    return (out - in * (1.0f - 0.3f * amount)) / 0.85f;
}

class CellRig {
public:
    // samplesPerBeat sets the echo time: the speed division's beats times it.
    CellRig(int32_t cellNumber, float samplesPerBeat, int32_t speed, float feedbackPercent,
            double rate = 44100.0)
        : engine(std::make_unique<Vesperine>()), cell(cellNumber) {
        engine->setParameterPlain(kSpeedParameter, static_cast<float>(speed));
        engine->setParameterPlain(kFeedbackParameter, feedbackPercent);
        engine->prepare(rate, kSubBlockFrames);
        engine->reset();
        setTempo(samplesPerBeat);
        restart();
    }

    void setTempo(float samplesPerBeat) {
        engine->samplesPerBeat = samplesPerBeat;
        engine->beatsPerSample = 1.0 / static_cast<double>(samplesPerBeat);
    }

    // Resets the cell (its delay snaps to the target) and the beat clock.
    void restart() {
        engine->resetCell(cell);
        framesDone = 0;
    }

    CellState& state() { return engine->cells[cell]; }

    // Runs the cell over the inputs (the shorter one is padded with silence)
    // at a constant amount and returns what it makes of them.
    Stereo run(const std::vector<float>& left, const std::vector<float>& right,
               float amount = 1.0f) {
        const size_t frames = std::max(left.size(), right.size());
        Stereo out{left, right};
        out.left.resize(frames, 0.0f);
        out.right.resize(frames, 0.0f);
        float ramp[kSubBlockFrames];
        std::fill(ramp, ramp + kSubBlockFrames, amount);
        for (size_t start = 0; start < frames; start += kSubBlockFrames) {
            const int32_t n = static_cast<int32_t>(std::min<size_t>(kSubBlockFrames, frames - start));
            engine->blockBeatPosition =
                startBeat + (holdBeat ? 0.0 : static_cast<double>(framesDone) * engine->beatsPerSample);
            engine->processCell(cell, out.left.data() + start, out.right.data() + start, ramp, n);
            framesDone += n;
        }
        return out;
    }

    std::unique_ptr<Vesperine> engine;
    int32_t cell;
    int64_t framesDone = 0;
    double startBeat = 0.0;
    // Keeps every call at startBeat (a frozen transport).
    bool holdBeat = false;
};

}  // namespace vok::test
