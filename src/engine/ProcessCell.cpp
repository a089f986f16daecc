#include "engine/RunCell.h"
#include "engine/RunCellNeon.h"
#include "engine/Vesperine.h"
#include "engine/lanes/CpuFeatures.h"

namespace vok {

void Vesperine::processCell(int32_t cell, float* left, float* right, const float* amountRamp,
                            int32_t frames) {
    static_assert(kMaxCallFrames == kSubBlockFrames, "a call is at most one sub-block");
    if (cell < 0 || cell >= kCellCount || frames < 1 || frames > kMaxCallFrames) return;
    // The echo time and the feedback hold for the whole call.
    CallContext context{targetDelay(),  feedbackFactor(),  sampleRate,
                        beatsPerSample, blockBeatPosition, &randomState};
    if constexpr (kNeonCellBuild) {
        if (neonCells) {
            runCellNeon(cell, cells[cell], context, left, right, amountRamp, frames);
            return;
        }
    }
    runCell<DefaultFrame>(cell, cells[cell], context, left, right, amountRamp, frames);
}

}  // namespace vok
