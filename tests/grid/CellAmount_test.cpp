// How "mode", "effect", "mix" and the sixteen amounts become one amount per cell.
#include <gtest/gtest.h>

#include "grid/RecordingGrid.h"

namespace vok::test {
namespace {

constexpr int32_t amountParameter(int cell) { return kFirstAmountParameter + cell; }

void fillAmounts(RecordingGrid& grid, float plain) {
    for (int k = 0; k < kCellCount; ++k) grid.setParameterPlain(amountParameter(k), plain);
}

// The amounts of 80 are a decoy: mode stays at its default, Single, so a cell reading 0.8 would
// mean its own amount leaked in. Only cell 3 may follow mix, 50 * 0.01 = 0.5.
TEST(CellAmount, SingleModeRunsTheSelectedCellAtMix) {
    RecordingGrid grid;
    fillAmounts(grid, 80.0f);
    grid.setParameterPlain(kEffectParameter, 3.0f);
    grid.setParameterPlain(kMixParameter, 50.0f);
    for (int k = 0; k < kCellCount; ++k) {
        EXPECT_EQ(grid.cellAmount(k), k == 3 ? 0.5f : 0.0f) << "cell " << k;
    }
}

// Here effect and mix are the decoys. Cell 7 is selected with mix at 90, yet it must stay at 0
// because its own amount was left at the default 0.
TEST(CellAmount, LinkModeUsesEachCellsOwnAmount) {
    RecordingGrid grid;
    grid.setParameterPlain(kModeParameter, 1.0f);
    grid.setParameterPlain(kEffectParameter, 7.0f);
    grid.setParameterPlain(kMixParameter, 90.0f);
    grid.setParameterPlain(amountParameter(0), 100.0f);
    grid.setParameterPlain(amountParameter(2), 25.0f);
    for (int k = 0; k < kCellCount; ++k) {
        const float expected = k == 0 ? 1.0f : (k == 2 ? 0.25f : 0.0f);
        EXPECT_EQ(grid.cellAmount(k), expected) << "cell " << k;
    }
}

TEST(CellAmount, ModeRoundsHalfUpToLink) {
    struct Case {
        float normalizedMode;
        bool link;
    };
    // Cell 5 has an amount of 40 and cell 0 is the selected one, with mix at its default 50. Link
    // therefore gives 0.4 and 0, Single gives 0 and 0.5, so each case checks both cells.
    for (const Case c : {Case{0.5f, true}, Case{0.49f, false}, Case{1.0f, true}, Case{0.0f, false}}) {
        RecordingGrid grid;
        grid.setParameterPlain(amountParameter(5), 40.0f);
        grid.setParameterPlain(kEffectParameter, 0.0f);
        grid.setParameterNormalized(kModeParameter, c.normalizedMode);
        SCOPED_TRACE(c.normalizedMode);
        EXPECT_NEAR(grid.cellAmount(5), c.link ? 0.4 : 0.0, 1e-7);
        EXPECT_EQ(grid.cellAmount(0), c.link ? 0.0f : 0.5f);
    }
}

TEST(CellAmount, EffectAtOneSelectsGhost) {
    RecordingGrid grid;
    grid.setParameterNormalized(kEffectParameter, 1.0f);
    // The choice runs from 0 to 15, so normalized 1 must land on 15, the last cell, and not one
    // past it.
    EXPECT_EQ(grid.plainValue(kEffectParameter), 15.0f);
    EXPECT_EQ(grid.cellAmount(15), 0.5f);
    EXPECT_EQ(grid.cellAmount(14), 0.0f);
}

// The percent factor is the float nearest 0.01, multiplied: for these
// amounts a division by 100 would give a different last bit.
TEST(CellAmount, PercentFactorIsMultiplied) {
    for (float percent : {5.0f, 9.0f, 40.0f, 99.0f}) {
        RecordingGrid grid;
        grid.setParameterPlain(kModeParameter, 1.0f);
        grid.setParameterPlain(amountParameter(4), percent);
        // Taken from the grid rather than from percent, because the trip through the normalized
        // value can move the last bit.
        const float plain = grid.plainValue(amountParameter(4));
        // The product of two floats is exact in double, so the cast rounds only once, as a float
        // multiplication does.
        const float expected = static_cast<float>(static_cast<double>(plain) * double(0.01f));
        EXPECT_EQ(grid.cellAmount(4), expected) << percent;
        EXPECT_NE(grid.cellAmount(4), plain / 100.0f) << percent;
    }
}

// Normalized 0.3 reads back as plain 30.000002 through the linear law.
TEST(CellAmount, AmountReadsThePlainValue) {
    RecordingGrid grid;
    grid.setParameterPlain(kModeParameter, 1.0f);
    grid.setParameterNormalized(amountParameter(4), 0.3f);
    EXPECT_EQ(grid.cellAmount(4), 30.000002f * 0.01f);
}

}  // namespace
}  // namespace vok::test
