// The echo frame's passes over a call written for NEON lanes: four frames of
// one channel side by side where the scalar frame takes them one by one, with
// the same operations in the same order. Found by the frame's unqualified
// calls on NeonPair arrays.
//
// Included by the NEON build of the cells alone (RunCellNeon.cpp).
#pragma once

#include <arm_neon.h>

#include <cstdint>

#include "engine/EchoFrame.h"
#include "engine/dsp/DelayLine.h"
#include "engine/dsp/FeedbackLimit.h"
#include "engine/lanes/NeonLanes.h"

namespace vok {
// Internal linkage, as the lanes themselves (NeonLanes.h).
namespace {

// The feedback knee of a call pair by pair: NEON divides lane by lane, so
// only the pairs that reach the knee compute it, as the scalar frame does.
inline void limitFeedbackPass(NeonPair* sent, int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) sent[i] = feedbackLimit(sent[i]);
}

// readSteady into an array of pairs, four frames at a time while both runs
// stay clear of the lines' ends.
inline bool readSteadyPairs(NeonPair* delayed, const float* left, const float* right,
                            int32_t mask, int32_t first, NeonPair at, int32_t frames) {
    const SteadyRun l = steadyRun(mask, first, at[0], frames);
    const SteadyRun r = steadyRun(mask, first, at[1], frames);
    if (!l.valid || !r.valid) return false;
    float* out = reinterpret_cast<float*>(delayed);
    if (l.start + frames > mask || r.start + frames > mask)
        return readSteady(left, right, mask, first, at[0], at[1], frames, out);
    const float* a = left + l.start;
    const float* b = right + r.start;
    const NeonFour fl = lanesOf<float32x4_t>(l.fraction);
    const NeonFour fr = lanesOf<float32x4_t>(r.fraction);
    int32_t k = 0;
    for (; k + 4 <= frames; k += 4) {
        float32x4x2_t pairs;
        const NeonFour a0(vld1q_f32(a + k)), a1(vld1q_f32(a + k + 1));
        const NeonFour b0(vld1q_f32(b + k)), b1(vld1q_f32(b + k + 1));
        pairs.val[0] = interpolated(a0, a1, fl).v;
        pairs.val[1] = interpolated(b0, b1, fr).v;
        vst2q_f32(out + 2 * k, pairs);
    }
    for (; k < frames; ++k) {
        out[2 * k] = interpolated(a[k], a[k + 1], l.fraction);
        out[2 * k + 1] = interpolated(b[k], b[k + 1], r.fraction);
    }
    return true;
}

// finishPass's writes and mix four frames at a time: a channel's frames,
// amounts and the feedback or wet pairs' lanes (taken apart by vld2q) side by
// side. Return the frames done; finishPass does the rest one by one.
inline int32_t writeFours(const NeonPair* sent, float* __restrict lineLeft,
                          float* __restrict lineRight, const float* __restrict left,
                          const float* __restrict right, const float* __restrict ramp,
                          int32_t frames) {
    const float* fb = reinterpret_cast<const float*>(sent);
    int32_t i = 0;
    for (; i + 4 <= frames; i += 4) {
        const NeonFour amount(vld1q_f32(ramp + i));
        const float32x4x2_t feedback = vld2q_f32(fb + 2 * i);
        vst1q_f32(lineLeft + i,
                  lineInput(NeonFour(vld1q_f32(left + i)), amount, NeonFour(feedback.val[0])).v);
        vst1q_f32(lineRight + i,
                  lineInput(NeonFour(vld1q_f32(right + i)), amount, NeonFour(feedback.val[1])).v);
    }
    return i;
}

inline int32_t mixFours(const NeonPair* wets, float* __restrict left, float* __restrict right,
                        const float* __restrict ramp, int32_t frames) {
    const float* wet = reinterpret_cast<const float*>(wets);
    int32_t i = 0;
    for (; i + 4 <= frames; i += 4) {
        const NeonFour amount(vld1q_f32(ramp + i));
        const float32x4x2_t w = vld2q_f32(wet + 2 * i);
        vst1q_f32(left + i, mixed(NeonFour(vld1q_f32(left + i)), amount, NeonFour(w.val[0])).v);
        vst1q_f32(right + i, mixed(NeonFour(vld1q_f32(right + i)), amount, NeonFour(w.val[1])).v);
    }
    return i;
}

}  // namespace
}  // namespace vok
