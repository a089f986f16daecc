#include "engine/dsp/BiquadDesign.h"

#include <cmath>
#include <initializer_list>

namespace vok {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A corner at or above Nyquist makes sin(w0) negative or zero, which puts the
// poles on or outside the unit circle: at 16 or 22.05 kHz the 12 kHz low-pass
// blows up and silences the whole signal. Such corners are designed at 45 % of
// the rate instead; every corner below that (all of them from 26.7 kHz up)
// is designed exactly as given.
constexpr double kHighestCorner = 0.45;

}  // namespace

BiquadCoefficients designBiquad(BiquadShape shape, double frequency, float sampleRate,
                                float damping) {
    const double rate = static_cast<double>(sampleRate);
    const double corner = frequency > kHighestCorner * rate ? kHighestCorner * rate : frequency;
    const double w0 = (kTwoPi * corner) / rate;
    const double s = std::sin(w0);
    const double c = std::cos(w0);
    const double alpha = s / static_cast<double>(damping);
    const double a0 = 1.0 + alpha;

    double b0 = 0.0, b1 = 0.0, b2 = 0.0;
    switch (shape) {
        case BiquadShape::LowPass:
            b0 = 0.5 * (1.0 - c) / a0;
            b1 = (1.0 - c) / a0;
            b2 = b0;
            break;
        case BiquadShape::HighPass:
            b0 = 0.5 * (1.0 + c) / a0;
            b1 = -(1.0 + c) / a0;
            b2 = b0;
            break;
        case BiquadShape::BandPass:
            b0 = alpha / a0;
            b1 = 0.0;
            b2 = -alpha / a0;
            break;
    }
    const double a1 = -2.0 * c / a0;
    const double a2 = (1.0 - alpha) / a0;
    return {static_cast<float>(b0), static_cast<float>(b1), static_cast<float>(b2),
            static_cast<float>(a1), static_cast<float>(a2)};
}

void applyBiquad(Biquad& left, Biquad& right, const BiquadCoefficients& c) {
    for (Biquad* filter : {&left, &right}) {
        filter->b0 = c.b0;
        filter->b1 = c.b1;
        filter->b2 = c.b2;
        filter->a1 = c.a1;
        filter->a2 = c.a2;
    }
}

}  // namespace vok
