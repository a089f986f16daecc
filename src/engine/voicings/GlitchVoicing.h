// Glitch: every sixteenth note draws an extra delay of 0 (probability 5/8) or
// 1/4, 1/2 or 3/4 of the echo time (1/8 each), held for the whole sixteenth;
// the right line takes half of it.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/voicings/Voicing.h"

namespace vok {

// One xorshift step of the engine's generator; a float in [0, 1) from the
// top 24 bits, so the conversion and the scaling are exact.
inline float glitchDraw(uint32_t& state) {
    uint32_t x = state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    state = x;
    return static_cast<float>(x >> 8) / 16777216.0f;
}

struct GlitchVoicing : DefaultVoicing {
    static constexpr bool positionsMove = true;

    template <class T, class Cell>
    static T positions(Cell& cell, CallContext& context, float P, int32_t frame) {
        const double beats = context.beatsPerSample * frame + context.blockBeatPosition;
        const double sixteenth = std::floor(4.0 * beats);
        // A position too large for an index, or not finite, keeps the held
        // offset: converting it would be undefined.
        if (std::fabs(sixteenth) < 0x1p62) {
            const int64_t slot = static_cast<int64_t>(sixteenth);
            if (slot != cell.glitchSlot) {
                cell.glitchSlot = slot;
                if (glitchDraw(*context.randomState) < 0.5f) {
                    cell.glitchOffset = 0.0f;
                } else {
                    const float quarters = std::floor(4.0f * glitchDraw(*context.randomState));
                    cell.glitchOffset = P * quarters * 0.25f;
                }
            }
        }
        return T{P + cell.glitchOffset, P + 0.5f * cell.glitchOffset};
    }
};

}  // namespace vok
