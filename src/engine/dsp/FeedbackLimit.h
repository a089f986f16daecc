// Soft ceiling of the feedback path: linear below 0.5, then a tanh knee that
// never exceeds 0.9, so no recirculating echo can grow without bound.
#pragma once

#include "engine/dsp/RationalTanh.h"
#include "engine/lanes/SampleLanes.h"

namespace vok {

// The knee computed in every lane, each lane selecting: over a pass of frames
// this costs less than the mispredicted branches of deciding per frame.
template <class T>
[[gnu::always_inline]] inline T feedbackKnee(T x) {
    const T magnitude = absOf(x);
    const T u = 2.5f * (magnitude - 0.5f);
    // u is not below -1.25 here, so of rationalTanh's limits only +4.97 applies.
    const T limited = 0.5f + 0.4f * select(u > 4.97f, 1.0f, tanhApproxRational(u));
    const T signedLimited = select(x < 0.0f, -limited, limited);
    return select(magnitude < 0.5f, x, signedLimited);
}

// The knee only when a lane needs it.
template <class T>
[[gnu::always_inline]] inline T feedbackLimit(T x) {
    if (allBelow(absOf(x), 0.5f)) return x;
    return feedbackKnee(x);
}

[[gnu::always_inline]] inline ScalarPair feedbackLimit(ScalarPair x) {
    return {feedbackLimit(x.left), feedbackLimit(x.right)};
}

}  // namespace vok
