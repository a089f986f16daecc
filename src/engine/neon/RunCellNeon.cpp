// The cells' processing on the stereo-pair frame over NEON lanes, for 32-bit
// ARM processors with NEON. Compiled with NEON enabled, into the 32-bit ARM
// library only; the baseline build (ProcessCell.cpp) calls it where the
// processor has NEON.

// The NEON lanes and passes first, before the frame that is instantiated over them.
#include "engine/neon/NeonPasses.h"

#include "engine/RunCell.h"
#include "engine/RunCellNeon.h"

namespace vok {

void runCellNeon(int32_t cell, CellState& state, CallContext& context, float* left, float* right,
                 const float* ramp, int32_t frames) {
    runCell<PairFrameOf<NeonPair>>(cell, state, context, left, right, ramp, frames);
}

}  // namespace vok
