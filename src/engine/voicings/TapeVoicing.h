// Tape: the read point wobbles with a 0.6 Hz wow of +-18 samples and a 5.4 Hz
// flutter of +-3 samples (the same depths at every rate), the right line is
// read 7 samples later, and the echoes are saturated to at most 0.72 before
// pair A (low-pass) and pair B (high-pass).
#pragma once

#include <cstdint>

#include "engine/dsp/ParabolicSine.h"
#include "engine/dsp/RationalTanh.h"
#include "engine/voicings/Voicing.h"

namespace vok {

struct TapeVoicing : DefaultVoicing {
    static constexpr unsigned records = kUsesFilterB;

    static constexpr bool positionsMove = true;

    template <class T, class Cell>
    static T positions(Cell& cell, CallContext& context, float P, int32_t) {
        float phase = cell.lfoPhase + 0.6f / context.sampleRate;
        if (phase >= 1.0f) phase -= 1.0f;
        cell.lfoPhase = phase;
        // The phase stays within 0..1, 9 times it does not.
        const float modulated =
            P + 18.0f * parabolicSineOfUnitPhase(phase) + 3.0f * parabolicSine(9.0f * phase);
        return T{modulated, modulated + 7.0f};
    }

    template <class T, class Cell>
    static T wet(Cell&, StereoFilters<T>& filters, CallContext&, T delayed) {
        return filters.b.step(filters.a.step(0.72f * rationalTanh(1.5f * delayed)));
    }
};

}  // namespace vok
