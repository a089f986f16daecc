// A second-order section in transposed direct form II (a0 = 1).
#pragma once

#include "engine/lanes/FlushTiny.h"

namespace vok {

// The section on the lanes of T: one channel (float), or a filter pair's two
// channels side by side (ScalarPair, Pair), each lane with its own
// coefficients and states.
template <class T>
struct BiquadLanes {
    T b0, b1, b2;
    T a1, a2;
    T z1, z2;

    [[gnu::always_inline]] T step(T x) {
        const T y = b0 * x + z1;
        const T nextZ1 = flushTiny(z2 + b1 * x - a1 * y);
        const T nextZ2 = flushTiny(b2 * x - a2 * y);
        z1 = nextZ1;
        z2 = nextZ2;
        return y;
    }
};

// One channel's record; it passes its input until designed.
struct Biquad : BiquadLanes<float> {
    Biquad() : BiquadLanes<float>{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f} {}

    void clearState() { z1 = z2 = 0.0f; }
};

// A pair's two records as the lanes of T, and their states taken back.
template <class T>
[[gnu::always_inline]] inline BiquadLanes<T> biquadLanes(const Biquad& left, const Biquad& right) {
    return {T{left.b0, right.b0}, T{left.b1, right.b1}, T{left.b2, right.b2}, T{left.a1, right.a1},
            T{left.a2, right.a2}, T{left.z1, right.z1}, T{left.z2, right.z2}};
}

template <class T>
[[gnu::always_inline]] inline void keepStates(const BiquadLanes<T>& lanes, Biquad& left,
                                              Biquad& right) {
    left.z1 = lanes.z1[0];
    left.z2 = lanes.z2[0];
    right.z1 = lanes.z1[1];
    right.z2 = lanes.z2[1];
}

}  // namespace vok
