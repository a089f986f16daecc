#include <cstring>

#include "framework/Parameter.h"
#include "grid/FxGrid.h"
#include "grid/OutputGain.h"
#include "grid/RoundIndex.h"

namespace vok {

void FxGrid::loadTargetInputs(float (&normalized)[kTargetInputs]) const {
    static_assert(kFirstAmountParameter + kCellCount == kTargetInputs,
                  "the grid's own parameters come first");
    for (int32_t k = 0; k < kTargetInputs; ++k)
        normalized[k] = parameterValues[k]->load(std::memory_order_relaxed);
}

float FxGrid::amountFrom(const float (&normalized)[kTargetInputs], int32_t cell) const {
    const auto plain = [&](int32_t index) {
        return normalizedToPlain(parameters[index], normalized[index]);
    };
    // Percent to 0..1 by the float nearest 0.01, multiplied (not divided) so
    // every build agrees on the last bit.
    constexpr float kPercent = 0.01f;
    if (roundToIndex(plain(kModeParameter)) == 1) {
        return plain(kFirstAmountParameter + cell) * kPercent;
    }
    if (cell != roundToIndex(plain(kEffectParameter))) return 0.0f;
    return plain(kMixParameter) * kPercent;
}

float FxGrid::cellAmount(int32_t cell) const {
    float normalized[kTargetInputs];
    loadTargetInputs(normalized);
    return amountFrom(normalized, cell);
}

// One snapshot of the parameters serves both the comparison and the
// conversion, so the targets kept always belong to the bits kept.
const FxGrid::BlockTargets& FxGrid::blockTargets() {
    float normalized[kTargetInputs];
    loadTargetInputs(normalized);
    if (!targetsValid || std::memcmp(normalized, targetKeys, sizeof normalized) != 0) {
        for (int32_t k = 0; k < kCellCount; ++k) targets.amounts[k] = amountFrom(normalized, k);
        const float level = normalizedToPlain(parameters[kOutputParameter],
                                              normalized[kOutputParameter]);
        targets.gain = decibelsToGain(level);
        std::memcpy(targetKeys, normalized, sizeof normalized);
        targetsValid = true;
    }
    return targets;
}

}  // namespace vok
