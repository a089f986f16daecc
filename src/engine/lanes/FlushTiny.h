// Recirculating states below 1e-15 are set to zero so decaying tails never
// reach subnormal arithmetic (NaN passes through unchanged).
#pragma once

#include "engine/lanes/SampleLanes.h"

#if defined(__aarch64__)
#include <arm_neon.h>
#endif

namespace vok {

template <class T>
[[gnu::always_inline]] inline T flushTiny(T x) {
    return select(absOf(x) < 1e-15f, 0.0f, x);
}

#if defined(__aarch64__)
// One absolute comparison (|1e-15| > |x|, false for a NaN) and a clear, where
// the generic form takes the magnitude first.
[[gnu::always_inline]] inline Pair flushTiny(Pair x) {
    const float32x2_t v = reinterpret_cast<float32x2_t>(x);
    const uint32x2_t tiny = vcagt_f32(vdup_n_f32(1e-15f), v);
    return reinterpret_cast<Pair>(vbic_u32(vreinterpret_u32_f32(v), tiny));
}
#endif

[[gnu::always_inline]] inline ScalarPair flushTiny(ScalarPair x) {
    return {flushTiny(x.left), flushTiny(x.right)};
}

}  // namespace vok
