#include "grid/FxGrid.h"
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

}  // namespace vok
