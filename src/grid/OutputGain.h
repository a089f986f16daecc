// The "output" level in dB as a linear gain, in single precision so that
// every target computes the same factor.
#pragma once

#include <cmath>

namespace vok {

inline float decibelsToGain(float decibels) { return powf(10.0f, decibels * 0.05f); }

}  // namespace vok
