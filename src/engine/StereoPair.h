// The left and right channel of a frame as the two lanes of one vector, for
// the stages that do the same arithmetic on both channels. Every lane runs
// exactly the scalar operations of the stage in the same order (IEEE single
// precision, lane by lane), so the results are those of the scalar code bit
// for bit; branches of the scalar code become lane selections of values that
// are both computed.
//
// Used on x86-64, where the wide out-of-order cores gain from the passes more
// than the extra loads and stores of the passes cost. Debian's 32-bit ARM
// baseline has no two-lane arithmetic, and on 64-bit ARM the scalar frame
// executes about 13 % fewer instructions (counted under qemu), which is what
// the in-order cores of small boards pay for; both run the scalar frame
// (kStereoPairFrame).
#pragma once

#include <cstdint>

#include "engine/Biquad.h"
#include "engine/DelayLine.h"
#include "engine/StateVariableFilter.h"

namespace vok {

#if defined(__x86_64__)
constexpr bool kStereoPairFrame = true;
#else
constexpr bool kStereoPairFrame = false;
#endif

using Pair = float __attribute__((vector_size(8)));
using PairMask = int32_t __attribute__((vector_size(8)));

inline Pair pairOf(float left, float right) { return Pair{left, right}; }
inline Pair splat(float x) { return Pair{x, x}; }

inline Pair absPair(Pair x) {
    return reinterpret_cast<Pair>(reinterpret_cast<PairMask>(x) & 0x7FFFFFFF);
}

// flushTiny per lane.
inline Pair flushTinyPair(Pair x) { return absPair(x) < 1e-15f ? splat(0.0f) : x; }

// tanhApprox per lane: the rational part in the same order, or +-1 beyond
// +-4.97 (where the rational part may overflow; it is then not selected).
inline Pair tanhApproxPair(Pair x) {
    const Pair x2 = x * x;
    const Pair x4 = x2 * x2;
    const Pair x6 = x4 * x2;
    const Pair numerator = x * (((x6 + 378.0f * x4) + 17325.0f * x2) + 135135.0f);
    const Pair denominator = ((28.0f * x6 + 3150.0f * x4) + 62370.0f * x2) + 135135.0f;
    const Pair rational = numerator / denominator;
    return x > 4.97f ? splat(1.0f) : (x < -4.97f ? splat(-1.0f) : rational);
}

// feedbackLimit per lane; the knee is computed only when a lane needs it.
inline Pair feedbackLimitPair(Pair x) {
    const Pair magnitude = absPair(x);
    if (magnitude[0] < 0.5f && magnitude[1] < 0.5f) return x;
    const Pair limited = 0.5f + 0.4f * tanhApproxPair(2.5f * (magnitude - 0.5f));
    const Pair signedLimited = x < 0.0f ? -limited : limited;
    return magnitude < 0.5f ? x : signedLimited;
}

// Two frames' stereo pairs side by side, for the feedback limiter's pass.
using Quad = float __attribute__((vector_size(16)));
using QuadMask = int32_t __attribute__((vector_size(16)));

// feedbackLimit on four lanes at once, every lane computing the knee and
// selecting: over a pass of frames this costs less than the mispredicted
// branches of deciding per frame.
inline Quad feedbackLimitQuad(Quad x) {
    const Quad magnitude = reinterpret_cast<Quad>(reinterpret_cast<QuadMask>(x) & 0x7FFFFFFF);
    const Quad u = 2.5f * (magnitude - 0.5f);
    const Quad u2 = u * u;
    const Quad u4 = u2 * u2;
    const Quad u6 = u4 * u2;
    const Quad numerator = u * (((u6 + 378.0f * u4) + 17325.0f * u2) + 135135.0f);
    const Quad denominator = ((28.0f * u6 + 3150.0f * u4) + 62370.0f * u2) + 135135.0f;
    const Quad rational = numerator / denominator;
    // u is not below -1.25 here, so of tanhApprox's limits only +4.97 applies.
    const Quad t = u > 4.97f ? Quad{1.0f, 1.0f, 1.0f, 1.0f} : rational;
    const Quad limited = 0.5f + 0.4f * t;
    const Quad signedLimited = x < 0.0f ? -limited : limited;
    return magnitude < 0.5f ? x : signedLimited;
}

// readTap of the left line at the first lane's delay and of the right line
// at the second's, both seen from the write position `writeIndex`. The lines
// share size and write position.
template <class Tap>
Pair readPairAt(const Tap& left, const Tap& right, int32_t writeIndex, Pair delay) {
    const Pair p = splat(static_cast<float>(writeIndex)) - delay;
    PairMask i = __builtin_convertvector(p, PairMask);
    i += (p < __builtin_convertvector(i, Pair));
    const Pair f = p - __builtin_convertvector(i, Pair);
    const PairMask at = i & left.mask;
    const PairMask next = (i + 1) & left.mask;
    const Pair s0 = {left.sample(static_cast<uint32_t>(at[0])),
                     right.sample(static_cast<uint32_t>(at[1]))};
    const Pair s1 = {left.sample(static_cast<uint32_t>(next[0])),
                     right.sample(static_cast<uint32_t>(next[1]))};
    return s0 + (s1 - s0) * f;
}

template <class Tap>
Pair readPair(const Tap& left, const Tap& right, Pair delay) {
    return readPairAt(left, right, left.writeIndex, delay);
}

// The two channels of a filter pair, as Biquad::step per lane.
struct BiquadPair {
    Pair b0, b1, b2, a1, a2, z1, z2;

    BiquadPair(const Biquad& left, const Biquad& right)
        : b0{left.b0, right.b0},
          b1{left.b1, right.b1},
          b2{left.b2, right.b2},
          a1{left.a1, right.a1},
          a2{left.a2, right.a2},
          z1{left.z1, right.z1},
          z2{left.z2, right.z2} {}

    Pair step(Pair x) {
        const Pair y = b0 * x + z1;
        const Pair nextZ1 = flushTinyPair(z2 + b1 * x - a1 * y);
        const Pair nextZ2 = flushTinyPair(b2 * x - a2 * y);
        z1 = nextZ1;
        z2 = nextZ2;
        return y;
    }

    void keepStates(Biquad& left, Biquad& right) const {
        left.z1 = z1[0];
        left.z2 = z2[0];
        right.z1 = z1[1];
        right.z2 = z2[1];
    }
};

// The two channels of the swept state-variable filter, as
// StateVariableFilter::tick per lane.
struct SweepPair {
    Pair ic1eq, ic2eq, a1, a2, a3, k, low, band, high;

    SweepPair(const StateVariableFilter& left, const StateVariableFilter& right)
        : ic1eq{left.ic1eq, right.ic1eq},
          ic2eq{left.ic2eq, right.ic2eq},
          a1{left.a1, right.a1},
          a2{left.a2, right.a2},
          a3{left.a3, right.a3},
          k{left.k, right.k},
          low{left.low, right.low},
          band{left.band, right.band},
          high{left.high, right.high} {}

    Pair tick(Pair x) {
        const Pair d = x - ic2eq;
        const Pair bp = a1 * ic1eq + a2 * d;
        const Pair lp = ic2eq + a2 * ic1eq + a3 * d;
        low = lp;
        band = bp;
        high = x - k * bp - lp;
        ic1eq = flushTinyPair(2.0f * bp - ic1eq);
        ic2eq = flushTinyPair(2.0f * lp - ic2eq);
        return bp;
    }

    void keep(StateVariableFilter& left, StateVariableFilter& right) const {
        for (int lane = 0; lane < 2; ++lane) {
            StateVariableFilter& f = lane == 0 ? left : right;
            f.ic1eq = ic1eq[lane];
            f.ic2eq = ic2eq[lane];
            f.low = low[lane];
            f.band = band[lane];
            f.high = high[lane];
        }
    }
};

}  // namespace vok
