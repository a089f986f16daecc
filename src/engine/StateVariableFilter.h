// One channel of the trapezoidal state-variable filter of the swept cell.
#pragma once

#include "engine/FlushTiny.h"

namespace vok {

struct StateVariableFilter {
    float ic1eq = 0.0f, ic2eq = 0.0f;
    float a1 = 1.0f, a2 = 0.0f, a3 = 0.0f;
    float k = 1.414f;
    float low = 0.0f, band = 0.0f, high = 0.0f;

    // g is the prewarped cutoff tan(pi fc / fs); damping is 1/Q.
    void tune(float g, float damping) {
        k = damping;
        a1 = 1.0f / (1.0f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }

    // Advances one frame and returns the band-pass output.
    float tick(float x) {
        const float d = x - ic2eq;
        const float bp = a1 * ic1eq + a2 * d;
        const float lp = ic2eq + a2 * ic1eq + a3 * d;
        low = lp;
        band = bp;
        high = x - k * bp - lp;
        ic1eq = flushTiny(2.0f * bp - ic1eq);
        ic2eq = flushTiny(2.0f * lp - ic2eq);
        return bp;
    }

    void clearState() { ic1eq = ic2eq = 0.0f; }
};

}  // namespace vok
