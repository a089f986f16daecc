// floor() for the bounded values of the per-frame path (delay positions, LFO
// and tap phases), without a library call: 32-bit ARM has no rounding
// instruction and calls floorf. Exact for every float of magnitude below
// 2^31, where truncation to int32 is defined: the truncated value is the
// floor, or one above it for a negative non-integer. (floorOf(-0) is +0, not
// -0; read positions are never -0, and in a phase the two give the same sine.)
#pragma once

#include <cstdint>

namespace vok {

inline int32_t floorToInt(float x) {
    const int32_t truncated = static_cast<int32_t>(x);
    return x < static_cast<float>(truncated) ? truncated - 1 : truncated;
}

inline float floorOf(float x) { return static_cast<float>(floorToInt(x)); }

}  // namespace vok
