// What the stages written once over the sample type need of each type beyond
// its arithmetic: one channel (float), both channels as the lanes of a vector
// (Pair, or two frames' pairs in a Quad).
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/ExactFloor.h"
#include "engine/ScalarPair.h"
#include "engine/StereoPair.h"

namespace vok {

inline float absOf(float x) { return std::fabs(x); }
inline Pair absOf(Pair x) {
    return reinterpret_cast<Pair>(reinterpret_cast<PairMask>(x) & 0x7FFFFFFF);
}
inline Quad absOf(Quad x) {
    return reinterpret_cast<Quad>(reinterpret_cast<QuadMask>(x) & 0x7FFFFFFF);
}

// Whether every lane lies below `limit`, for a shortcut that every lane may take.
inline bool allBelow(float x, float limit) { return x < limit; }
inline bool allBelow(Pair x, float limit) { return x[0] < limit && x[1] < limit; }

inline float asFloat(int32_t i) { return static_cast<float>(i); }
inline Pair asFloat(PairMask i) { return __builtin_convertvector(i, Pair); }

// floorToInt per lane (ExactFloor.h): a true comparison is -1 in a lane.
inline PairMask floorToInt(Pair x) {
    const PairMask truncated = __builtin_convertvector(x, PairMask);
    return truncated + (x < asFloat(truncated));
}

}  // namespace vok
