// The output stage's clipper: transparent up to 0.95, then a tanh knee that
// approaches 1.0 within a further 0.25.
#pragma once

#include <cmath>

#include "grid/FusedMultiplyAdd.h"
#include "grid/TanhApprox.h"

namespace vok {

inline float softClip(float y) {
    const float magnitude = std::fabs(y);
    if (magnitude <= 0.95f) return y;
    const float u = (magnitude - 0.95f) * 20.0f;
    const float clipped = fusedMultiplyAdd(tanhApprox(u), 0.05f, 0.95f);
    return y < 0.0f ? -clipped : clipped;
}

}  // namespace vok
