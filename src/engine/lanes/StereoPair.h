// The left and right channel of a frame as the two lanes of one vector: the
// sample type of the stereo-pair frame. The stages are written once over the
// sample type; on a pair, every lane runs exactly the scalar operations of the
// stage in the same order (IEEE single precision, lane by lane), so the
// results are those of the scalar frame bit for bit; a branch on a sample
// becomes a selection of values that are both computed.
//
// Used on x86-64, where the wide out-of-order cores gain from the passes, and
// on 64-bit ARM, where two-lane float operations issue at the rate of scalar
// ones and the pair frame executes fewer instructions than the scalar frame
// (counted under qemu, bench/instructions.sh). Debian's 32-bit ARM baseline
// has no two-lane arithmetic and runs the scalar frame (kStereoPairFrame);
// its processors with NEON run the pair frame over NEON lanes (NeonLanes.h).
#pragma once

#include <cstdint>

namespace vok {

#if defined(__x86_64__) || defined(__aarch64__)
constexpr bool kStereoPairFrame = true;
#else
constexpr bool kStereoPairFrame = false;
#endif

using Pair = float __attribute__((vector_size(8)));
using PairMask = int32_t __attribute__((vector_size(8)));

// Two frames' stereo pairs side by side, for the feedback limiter's pass.
using Quad = float __attribute__((vector_size(16)));
using QuadMask = int32_t __attribute__((vector_size(16)));

// The pair type of a vector of read slots, and the type of two frames' pairs.
template <class Slots>
struct PairOfSlots;
template <>
struct PairOfSlots<PairMask> {
    using type = Pair;
};
template <class T>
struct TwoFrames;
template <>
struct TwoFrames<Pair> {
    using type = Quad;
};

}  // namespace vok
