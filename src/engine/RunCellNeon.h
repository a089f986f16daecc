// The cells' processing built for 32-bit ARM processors with NEON, on the
// stereo-pair frame over NEON lanes (neon/RunCellNeon.cpp, in the 32-bit ARM
// library only; lanes/CpuFeatures.h says when to call it).
#pragma once

#include <cstdint>

#include "engine/voicings/CellState.h"
#include "engine/voicings/Voicing.h"

namespace vok {

void runCellNeon(int32_t cell, CellState& state, CallContext& context, float* left, float* right,
                 const float* ramp, int32_t frames);

}  // namespace vok
