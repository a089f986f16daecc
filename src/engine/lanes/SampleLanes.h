// What the stages written once over the sample type need of each type beyond
// its arithmetic: one channel (float), both channels as the lanes of a vector
// (Pair, or two frames' pairs in a Quad). The 32-bit ARM build's NEON lanes
// (NeonLanes.h) have the same functions.
#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "engine/lanes/ExactFloor.h"
#include "engine/lanes/ScalarPair.h"
#include "engine/lanes/StereoPair.h"

namespace vok {

inline float absOf(float x) { return std::fabs(x); }
inline Pair absOf(Pair x) {
    return reinterpret_cast<Pair>(reinterpret_cast<PairMask>(x) & 0x7FFFFFFF);
}
inline Quad absOf(Quad x) {
    return reinterpret_cast<Quad>(reinterpret_cast<QuadMask>(x) & 0x7FFFFFFF);
}

// a where the condition holds, else b: for a float, a branch; for vectors,
// each lane selects (the lanes of a and b are both computed). A float operand
// stands for every lane.
template <class C, class A, class B>
[[gnu::always_inline]] inline auto select(C condition, A a, B b)
    -> std::decay_t<decltype(condition ? a : b)> {
    return condition ? a : b;
}

// Whether every lane lies below `limit`, for a shortcut that every lane may take.
inline bool allBelow(float x, float limit) { return x < limit; }
inline bool allBelow(Pair x, float limit) { return x[0] < limit && x[1] < limit; }

// The same over many values: the lanes below `limit` as a mask (a NaN is not
// below), the masks of several combined with &, then tested once.
inline PairMask lanesBelow(Pair x, float limit) { return x < limit; }
inline PairMask allLanes(Pair) { return PairMask{-1, -1}; }
inline bool allSet(PairMask m) { return (m[0] & m[1]) != 0; }

inline float asFloat(int32_t i) { return static_cast<float>(i); }
inline Pair asFloat(PairMask i) { return __builtin_convertvector(i, Pair); }

// floorToInt per lane (ExactFloor.h): a true comparison is -1 in a lane.
inline PairMask floorToInt(Pair x) {
    const PairMask truncated = __builtin_convertvector(x, PairMask);
    return truncated + (x < asFloat(truncated));
}

}  // namespace vok
