// The grid's side of bypass with trails: what the cells still take in, and when the last echo
// in the chain has ended so that the cells can sleep.
#include <cstdint>

#include "grid/AmountRamp.h"
#include "grid/FiniteOrZero.h"
#include "grid/FxGrid.h"

namespace vok {

bool FxGrid::takeBypassedInput(const float* left, const float* right, int32_t frames,
                               float target) {
    const float from = bypassMix;
    bypassMix = rampToward(from, target, rampRate * static_cast<float>(frames), frames, bypassRamp);
    // Kept before anything is written: the output may be the input's own buffer.
    for (int32_t i = 0; i < frames; ++i) {
        dryLeft[i] = left[i];
        dryRight[i] = right[i];
    }
    if (target == 0.0f) cellsAsleep = false;
    // Asleep, the cells are skipped and the output is the input kept above.
    if (cellsAsleep) return false;
    // A ramp is a straight line: only one that starts and ends at 1 is 1 throughout.
    if (from == 1.0f && bypassMix == 1.0f) {
        for (int32_t i = 0; i < frames; ++i) workLeft[i] = workRight[i] = 0.0f;
        return false;
    }
    for (int32_t i = 0; i < frames; ++i) {
        const float take = 1.0f - bypassRamp[i];
        workLeft[i] = finiteOrZero(dryLeft[i]) * take;
        workRight[i] = finiteOrZero(dryRight[i]) * take;
    }
    return true;
}

// The cells run in series, so a cell that takes in what reaches it rings until the cells
// before it are silent and then for its own tail (the tail rule, measured afresh while its
// input sounds); a cell in its tail takes nothing in and counts its own tail down. The chain
// is silent when the last of them is.
void FxGrid::sleepWhenSilent(const float* targets, int32_t frames, bool inputLive) {
    int32_t upstream = 0;  // frames until what reaches cell k is silent
    for (int32_t k = 0; k < kCellCount; ++k) {
        if (!cellActive[k]) continue;
        int32_t quiet = tailRemaining[k];
        if (currentAmounts[k] != 0.0f || targets[k] != 0.0f) {
            quiet = inputLive || upstream > 0 ? upstream + tailRemaining[k]
                                              : quietRemaining[k] - frames;
            quietRemaining[k] = quiet;
        }
        if (quiet > upstream) upstream = quiet;
    }
    if (inputLive || upstream > 0) return;
    for (int32_t k = 0; k < kCellCount; ++k) {
        if (!cellActive[k]) continue;
        resetCell(k);
        tailRemaining[k] = 0;
        cellActive[k] = false;
    }
    cellsAsleep = true;
}

}  // namespace vok
