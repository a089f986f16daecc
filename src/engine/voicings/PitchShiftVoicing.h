// Pitch Up and Pitch Down: every delayed sample passes the pitch shifter
// before pair A (low-pass) and pair B (high-pass); the shifted signal is what
// feeds back, so each repeat climbs or falls further.
#pragma once

#include <cstdint>

#include "engine/voicings/Voicing.h"

namespace vok {

// The two pitch voicings differ only in the shifter's ratio, which the
// derived voicing names as kOneMinusRatio.
template <class Derived>
struct PitchShiftVoicing : DefaultVoicing {
    static constexpr unsigned records = kUsesFilterB | kUsesPitch;

    // The shifter is inlined into the frame loop, which keeps its values in
    // registers and computes the per-frame phase step (a division) once per
    // call.
    template <class T, class Cell>
    static T wet(Cell& cell, StereoFilters<T>& filters, CallContext&, T delayed) {
        return filters.b.step(filters.a.step(cell.pitch.step(delayed, Derived::kOneMinusRatio)));
    }

    static void endCall(CellState& cell, int32_t frames) { cell.pitch.noteWritten(frames); }
};

// Ratio 1.4983, about seven semitones up per repeat.
struct PitchUpVoicing : PitchShiftVoicing<PitchUpVoicing> {
    static constexpr float kOneMinusRatio = -0.49829996f;
};

// Ratio 0.5, an octave down per repeat.
struct PitchDownVoicing : PitchShiftVoicing<PitchDownVoicing> {
    static constexpr float kOneMinusRatio = 0.5f;
};

}  // namespace vok
