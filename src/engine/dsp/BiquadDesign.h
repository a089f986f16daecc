// Second-order filter designs for the cells' biquad pairs (the cookbook
// low-pass, high-pass and 0 dB band-pass), computed in double precision and
// rounded to single once, so every target gets the same coefficients.
#pragma once

#include "engine/dsp/Biquad.h"

namespace vok {

enum class BiquadShape { LowPass, HighPass, BandPass };

struct BiquadCoefficients {
    float b0, b1, b2, a1, a2;
};

// `damping` is 2·Q: 1.2 (Q = 0.6) or 1.4142 (Q ≈ 0.7071), a float widened to
// double. A corner above 45 % of the rate is designed at 45 % (see the .cpp).
BiquadCoefficients designBiquad(BiquadShape shape, double frequency, float sampleRate,
                                float damping);

// Gives both channels of a pair the same coefficients; their states stay.
void applyBiquad(Biquad& left, Biquad& right, const BiquadCoefficients& c);

}  // namespace vok
