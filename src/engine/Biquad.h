// One channel of a second-order section in transposed direct form II (a0 = 1).
#pragma once

#include "engine/FlushTiny.h"

namespace vok {

struct Biquad {
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f;
    float a1 = 0.0f, a2 = 0.0f;
    float z1 = 0.0f, z2 = 0.0f;

    float step(float x) {
        const float y = b0 * x + z1;
        const float nextZ1 = flushTiny(z2 + b1 * x - a1 * y);
        const float nextZ2 = flushTiny(b2 * x - a2 * y);
        z1 = nextZ1;
        z2 = nextZ2;
        return y;
    }

    void clearState() { z1 = z2 = 0.0f; }
};

}  // namespace vok
