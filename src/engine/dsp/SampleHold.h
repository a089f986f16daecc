// Rate reduction of the lo-fi cell: holds a quantised pair every third frame.
#pragma once

#include <cmath>

namespace vok {

struct SampleHold {
    float counter = 0.0f;
    float heldLeft = 0.0f;
    float heldRight = 0.0f;

    // Takes a new pair (the lanes of T), quantised to 1/48 steps, on every
    // third call, and returns the pair held.
    template <class T>
    T advance(T x) {
        counter = counter + 1.0f;
        if (counter >= 3.0f) {
            counter = counter - 3.0f;
            heldLeft = quantise(x[0]);
            heldRight = quantise(x[1]);
        }
        return T{heldLeft, heldRight};
    }

    void clear() { counter = heldLeft = heldRight = 0.0f; }

    static float quantise(float x) { return std::floor(48.0f * x + 0.5f) / 48.0f; }
};

}  // namespace vok
