// Filter Sweep: a resonant band-pass whose centre follows an eight-beat LFO
// between 300 Hz and about 3.9 kHz, retuned once per call.
#pragma once

#include <cmath>

#include "engine/dsp/FastPow2.h"
#include "engine/dsp/ParabolicSine.h"
#include "engine/voicings/Voicing.h"

namespace vok {

struct FilterSweepVoicing : DefaultVoicing {
    static constexpr unsigned records = kUsesSweep;

    // About 1/2.2: the sweep's resonance.
    static constexpr float kDamping = 0.45454544f;

    // Centre frequency for the beat position: derived from the position alone,
    // so the sweep follows the host's transport.
    static float centreFrequency(double beatPosition) {
        const double cycles = beatPosition * 0.125;
        const float phase = static_cast<float>(cycles - std::floor(cycles));
        const float v = parabolicSine(phase);
        const float octaves = (0.5f * v + 0.5f) * 3.7f;
        return fastPow2(octaves) * 300.0f;
    }

    static void beginCall(CellState& cell, CallContext& ctx) {
        const float fc = centreFrequency(ctx.blockBeatPosition);
        const float g = std::tan(3.1415927f * fc / ctx.sampleRate);
        cell.sweepLeft.tune(g, kDamping);
        cell.sweepRight.tune(g, kDamping);
    }

    // k brings the band-pass to unity gain at its centre.
    template <class T, class Cell>
    static T wet(Cell&, StereoFilters<T>& filters, CallContext&, T delayed) {
        return filters.sweep.tick(delayed) * filters.sweep.k * 1.15f;
    }
};

}  // namespace vok
