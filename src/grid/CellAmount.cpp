#include <cstring>

#include "grid/FxGrid.h"
#include "grid/OutputGain.h"
#include "grid/RoundIndex.h"

namespace vok {

float FxGrid::cellAmount(int32_t cell) const {
    // Percent to 0..1 by the float nearest 0.01, multiplied (not divided) so
    // every build agrees on the last bit.
    constexpr float kPercent = 0.01f;
    if (roundToIndex(plainValue(kModeParameter)) == 1) {
        return plainValue(kFirstAmountParameter + cell) * kPercent;
    }
    if (cell != roundToIndex(plainValue(kEffectParameter))) return 0.0f;
    return plainValue(kMixParameter) * kPercent;
}

const FxGrid::BlockTargets& FxGrid::blockTargets() {
    static_assert(kFirstAmountParameter + kCellCount == kTargetInputs,
                  "the grid's own parameters come first");
    uint32_t keys[kTargetInputs];
    for (int32_t k = 0; k < kTargetInputs; ++k) {
        const float value = parameterValues[k]->load(std::memory_order_relaxed);
        std::memcpy(&keys[k], &value, sizeof value);
    }
    if (!targetsValid || std::memcmp(keys, targetKeys, sizeof keys) != 0) {
        for (int32_t k = 0; k < kCellCount; ++k) targets.amounts[k] = cellAmount(k);
        targets.gain = decibelsToGain(plainValue(kOutputParameter));
        std::memcpy(targetKeys, keys, sizeof keys);
        targetsValid = true;
    }
    return targets;
}

}  // namespace vok
