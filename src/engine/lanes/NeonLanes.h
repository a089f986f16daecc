// The stereo-pair frame's sample type on 32-bit ARM processors with NEON:
// both channels as the two lanes of a NEON register (NeonPair). GCC gives
// plain float vectors no NEON arithmetic on 32-bit ARM, as NEON there always
// flushes subnormals; the engine processes with subnormals flushed anyway
// (ScopedFlushToZero), where NEON and VFP give the same results, so each
// operation here is its NEON instruction and every lane runs the scalar
// frame's operations bit for bit. A division, which NEON lacks, divides lane
// by lane.
//
// Included by the NEON build of the cells alone (neon/RunCellNeon.cpp, with
// the frame's passes over these lanes in neon/NeonPasses.h).
#pragma once

#if !defined(__arm__) || !defined(__ARM_NEON)
#error "NeonLanes.h belongs to the NEON build of the 32-bit ARM cells"
#endif

#include <arm_neon.h>

#include <cstdint>

#include "engine/lanes/StereoPair.h"

namespace vok {
// Internal linkage: every stage instantiated over these types is the NEON
// unit's own, so the linker can never hand NEON code to the baseline build.
namespace {

template <class V>
struct NeonOps;

template <>
struct NeonOps<float32x2_t> {
    using Mask = uint32x2_t;
    static float32x2_t splat(float x) { return vdup_n_f32(x); }
    static float32x2_t make(float a, float b) { return vset_lane_f32(b, vdup_n_f32(a), 1); }
    static float32x2_t add(float32x2_t a, float32x2_t b) { return vadd_f32(a, b); }
    static float32x2_t sub(float32x2_t a, float32x2_t b) { return vsub_f32(a, b); }
    static float32x2_t mul(float32x2_t a, float32x2_t b) { return vmul_f32(a, b); }
    static float32x2_t div(float32x2_t a, float32x2_t b) {
        return make(vget_lane_f32(a, 0) / vget_lane_f32(b, 0),
                    vget_lane_f32(a, 1) / vget_lane_f32(b, 1));
    }
    // The sign bit flipped, as negation does; vneg_f32 would be split up like
    // the comparisons below.
    static float32x2_t neg(float32x2_t a) {
        return vreinterpret_f32_u32(veor_u32(vreinterpret_u32_f32(a), vdup_n_u32(0x80000000u)));
    }
    static float32x2_t abs(float32x2_t a) { return vabs_f32(a); }
    // GCC writes vcgt_f32 as a vector comparison, which it then splits into
    // scalar ones on 32-bit ARM for the reason above; hence the instruction
    // itself.
    static Mask greater(float32x2_t a, float32x2_t b) {
        Mask m;
        __asm__("vcgt.f32 %P0, %P1, %P2" : "=w"(m) : "w"(a), "w"(b));
        return m;
    }
    static Mask less(float32x2_t a, float32x2_t b) { return greater(b, a); }
    static Mask magnitudeGreater(float32x2_t a, float32x2_t b) { return vcagt_f32(a, b); }
    static float32x2_t pick(Mask m, float32x2_t a, float32x2_t b) { return vbsl_f32(m, a, b); }
    static float32x2_t clear(float32x2_t a, Mask m) {
        return vreinterpret_f32_u32(vbic_u32(vreinterpret_u32_f32(a), m));
    }
    static Mask both(Mask a, Mask b) { return vand_u32(a, b); }
    static Mask every() { return vdup_n_u32(~0u); }
    static bool all(Mask m) { return (vget_lane_u32(m, 0) & vget_lane_u32(m, 1)) != 0; }
    static float lane(float32x2_t a, int i) {
        return i == 0 ? vget_lane_f32(a, 0) : vget_lane_f32(a, 1);
    }
};

template <>
struct NeonOps<float32x4_t> {
    static float32x4_t splat(float x) { return vdupq_n_f32(x); }
    static float32x4_t add(float32x4_t a, float32x4_t b) { return vaddq_f32(a, b); }
    static float32x4_t sub(float32x4_t a, float32x4_t b) { return vsubq_f32(a, b); }
    static float32x4_t mul(float32x4_t a, float32x4_t b) { return vmulq_f32(a, b); }
    static uint32x4_t magnitudeGreater(float32x4_t a, float32x4_t b) { return vcagtq_f32(a, b); }
    static float32x4_t clear(float32x4_t a, uint32x4_t m) {
        return vreinterpretq_f32_u32(vbicq_u32(vreinterpretq_u32_f32(a), m));
    }
};

template <class V>
struct NeonLanes {
    using Ops = NeonOps<V>;
    V v;

    NeonLanes() = default;
    explicit NeonLanes(V x) : v(x) {}
    NeonLanes(float left, float right) : v(Ops::make(left, right)) {}

    [[gnu::always_inline]] float operator[](int lane) const { return Ops::lane(v, lane); }
};

template <class V>
struct NeonMask {
    typename NeonOps<V>::Mask m;
};

using NeonPair = NeonLanes<float32x2_t>;
// Four frames of one channel, for the passes over a call.
using NeonFour = NeonLanes<float32x4_t>;

template <class V>
[[gnu::always_inline]] inline NeonLanes<V> lanesOf(float x) {
    return NeonLanes<V>(NeonOps<V>::splat(x));
}

#define VOK_NEON_OPERATOR(op, name)                                                         \
    template <class V>                                                                      \
    [[gnu::always_inline]] inline NeonLanes<V> operator op(NeonLanes<V> a, NeonLanes<V> b) { \
        return NeonLanes<V>(NeonOps<V>::name(a.v, b.v));                                    \
    }                                                                                       \
    template <class V>                                                                      \
    [[gnu::always_inline]] inline NeonLanes<V> operator op(NeonLanes<V> a, float b) {       \
        return a op lanesOf<V>(b);                                                          \
    }                                                                                       \
    template <class V>                                                                      \
    [[gnu::always_inline]] inline NeonLanes<V> operator op(float a, NeonLanes<V> b) {       \
        return lanesOf<V>(a) op b;                                                          \
    }
VOK_NEON_OPERATOR(+, add)
VOK_NEON_OPERATOR(-, sub)
VOK_NEON_OPERATOR(*, mul)
VOK_NEON_OPERATOR(/, div)
#undef VOK_NEON_OPERATOR

template <class V>
[[gnu::always_inline]] inline NeonLanes<V> operator-(NeonLanes<V> a) {
    return NeonLanes<V>(NeonOps<V>::neg(a.v));
}

template <class V>
[[gnu::always_inline]] inline NeonMask<V> operator<(NeonLanes<V> a, float b) {
    return {NeonOps<V>::less(a.v, NeonOps<V>::splat(b))};
}
template <class V>
[[gnu::always_inline]] inline NeonMask<V> operator>(NeonLanes<V> a, float b) {
    return {NeonOps<V>::greater(a.v, NeonOps<V>::splat(b))};
}
template <class V>
[[gnu::always_inline]] inline NeonMask<V> operator&(NeonMask<V> a, NeonMask<V> b) {
    return {NeonOps<V>::both(a.m, b.m)};
}

// The functions of SampleLanes.h and FlushTiny.h on these types.
template <class V>
[[gnu::always_inline]] inline NeonLanes<V> select(NeonMask<V> c, NeonLanes<V> a, NeonLanes<V> b) {
    return NeonLanes<V>(NeonOps<V>::pick(c.m, a.v, b.v));
}
template <class V>
[[gnu::always_inline]] inline NeonLanes<V> select(NeonMask<V> c, float a, NeonLanes<V> b) {
    return select(c, lanesOf<V>(a), b);
}
template <class V>
[[gnu::always_inline]] inline NeonLanes<V> select(NeonMask<V> c, NeonLanes<V> a, float b) {
    return select(c, a, lanesOf<V>(b));
}
template <class V>
[[gnu::always_inline]] inline NeonLanes<V> absOf(NeonLanes<V> x) {
    return NeonLanes<V>(NeonOps<V>::abs(x.v));
}
template <class V>
[[gnu::always_inline]] inline NeonMask<V> lanesBelow(NeonLanes<V> x, float limit) {
    return x < limit;
}
template <class V>
[[gnu::always_inline]] inline NeonMask<V> allLanes(NeonLanes<V>) {
    return {NeonOps<V>::every()};
}
template <class V>
[[gnu::always_inline]] inline bool allSet(NeonMask<V> m) {
    return NeonOps<V>::all(m.m);
}
template <class V>
[[gnu::always_inline]] inline bool allBelow(NeonLanes<V> x, float limit) {
    return allSet(lanesBelow(x, limit));
}
// |1e-15| > |x| (false for a NaN) clears the lane.
template <class V>
[[gnu::always_inline]] inline NeonLanes<V> flushTiny(NeonLanes<V> x) {
    const auto tiny = NeonOps<V>::magnitudeGreater(NeonOps<V>::splat(1e-15f), x.v);
    return NeonLanes<V>(NeonOps<V>::clear(x.v, tiny));
}

// Read slots of both lines: floorToInt per lane (ExactFloor.h), masked and
// moved on as int32_t lanes.
struct NeonSlots {
    int32x2_t v;

    [[gnu::always_inline]] int32_t operator[](int lane) const {
        return lane == 0 ? vget_lane_s32(v, 0) : vget_lane_s32(v, 1);
    }
};
[[gnu::always_inline]] inline NeonSlots operator&(NeonSlots a, int32_t b) {
    return {vand_s32(a.v, vdup_n_s32(b))};
}
[[gnu::always_inline]] inline NeonSlots operator+(NeonSlots a, int32_t b) {
    return {vadd_s32(a.v, vdup_n_s32(b))};
}
[[gnu::always_inline]] inline NeonPair asFloat(NeonSlots i) { return NeonPair(vcvt_f32_s32(i.v)); }
// Truncation, then one less where that rounded a negative value up (a true
// comparison is -1 in a lane).
[[gnu::always_inline]] inline NeonSlots floorToInt(NeonPair x) {
    const int32x2_t truncated = vcvt_s32_f32(x.v);
    const uint32x2_t above = NeonOps<float32x2_t>::less(x.v, vcvt_f32_s32(truncated));
    return {vadd_s32(truncated, vreinterpret_s32_u32(above))};
}

}  // namespace

template <>
struct PairOfSlots<NeonSlots> {
    using type = NeonPair;
};

}  // namespace vok
