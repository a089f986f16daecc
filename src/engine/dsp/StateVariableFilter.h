// The trapezoidal state-variable filter of the swept cell.
#pragma once

#include "engine/lanes/FlushTiny.h"

namespace vok {

// The filter on the lanes of T: one channel (float), or both channels side by
// side (ScalarPair, Pair).
template <class T>
struct StateVariableLanes {
    T ic1eq, ic2eq;
    T a1, a2, a3;
    T k;
    T low, band, high;

    // Advances one frame and returns the band-pass output.
    [[gnu::always_inline]] T tick(T x) {
        const T d = x - ic2eq;
        const T bp = a1 * ic1eq + a2 * d;
        const T lp = ic2eq + a2 * ic1eq + a3 * d;
        low = lp;
        band = bp;
        high = x - k * bp - lp;
        ic1eq = flushTiny(2.0f * bp - ic1eq);
        ic2eq = flushTiny(2.0f * lp - ic2eq);
        return bp;
    }
};

// One channel's record.
struct StateVariableFilter : StateVariableLanes<float> {
    StateVariableFilter()
        : StateVariableLanes<float>{0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.414f, 0.0f, 0.0f, 0.0f} {}

    // g is the prewarped cutoff tan(pi fc / fs); damping is 1/Q.
    void tune(float g, float damping) {
        k = damping;
        a1 = 1.0f / (1.0f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }

    void clearState() { ic1eq = ic2eq = 0.0f; }
};

// Both channels' records as the lanes of T, and their running values taken
// back (the tuning does not change while processing).
template <class T>
[[gnu::always_inline]] inline StateVariableLanes<T> stateVariableLanes(
    const StateVariableFilter& left, const StateVariableFilter& right) {
    return {T{left.ic1eq, right.ic1eq}, T{left.ic2eq, right.ic2eq}, T{left.a1, right.a1},
            T{left.a2, right.a2},       T{left.a3, right.a3},       T{left.k, right.k},
            T{left.low, right.low},     T{left.band, right.band},   T{left.high, right.high}};
}

template <class T>
[[gnu::always_inline]] inline void keepRunning(const StateVariableLanes<T>& lanes,
                                               StateVariableFilter& left,
                                               StateVariableFilter& right) {
    left.ic1eq = lanes.ic1eq[0];
    left.ic2eq = lanes.ic2eq[0];
    left.low = lanes.low[0];
    left.band = lanes.band[0];
    left.high = lanes.high[0];
    right.ic1eq = lanes.ic1eq[1];
    right.ic2eq = lanes.ic2eq[1];
    right.low = lanes.low[1];
    right.band = lanes.band[1];
    right.high = lanes.high[1];
}

}  // namespace vok
