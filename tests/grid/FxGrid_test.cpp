// The grid's parameter table as the host sees it, with the engine's two
// parameters added after the grid's twenty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/RecordingGrid.h"

namespace vok::test {
namespace {

// What the host should read for one parameter. normalizedDefault is the position of defaultValue
// between minValue and maxValue: output gives (0 + 24) / 36 and speed gives 7 / 11. For a choice,
// display is the name of the selected entry, not its number.
struct ParameterRow {
    int index;
    const char* id;
    const char* name;
    const char* unit;
    ParameterKind kind;
    float minValue;
    float maxValue;
    float defaultValue;
    int decimals;
    float normalizedDefault;
    const char* display;
};

// Rows are in index order, and the other tests rely on these positions: the amount of cell k sits
// at 4 + k, so "amt1" is 4 and "amt16" is 19. The amounts take their names from the cells, while
// speed and feedback at 20 and 21 belong to the engine.
const ParameterRow kTable[] = {
    {0, "output", "Output", "dB", ParameterKind::Continuous, -24, 12, 0, 1, 24.0f / 36.0f, "0.0"},
    {1, "effect", "Effect", "", ParameterKind::Choice, 0, 15, 0, 2, 0, "Clean"},
    {2, "mode", "Mode", "", ParameterKind::Choice, 0, 1, 0, 2, 0, "Single"},
    {3, "mix", "Mix", "%", ParameterKind::Continuous, 0, 100, 50, 0, 0.5f, "50"},
    {4, "amt1", "Clean", "%", ParameterKind::Continuous, 0, 100, 0, 0, 0, "0"},
    {5, "amt2", "Ping Pong", "%", ParameterKind::Continuous, 0, 100, 0, 0, 0, "0"},
    {6, "amt3", "Tape", "%", ParameterKind::Continuous, 0, 100, 0, 0, 0, "0"},
    {7, "amt4", "Lofi", "%", ParameterKind::Continuous, 0, 100, 0, 0, 0, "0"},
    {8, "amt5", "Dark", "%", ParameterKind::Continuous, 0, 100, 0, 0, 0, "0"},
    {9, "amt6", "Filter Sweep", "%", ParameterKind::Continuous, 0, 100, 0, 0, 0, "0"},
    {10, "amt7", "Pitch Up", "%", ParameterKind::Continuous, 0, 100, 0, 0, 0, "0"},
    {11, "amt8", "Pitch Down", "%", ParameterKind::Continuous, 0, 100, 0, 0, 0, "0"},
    {12, "amt9", "Reverse", "%", ParameterKind::Continuous, 0, 100, 0, 0, 0, "0"},
    {13, "amt10", "Distort", "%", ParameterKind::Continuous, 0, 100, 0, 0, 0, "0"},
    {14, "amt11", "Rota", "%", ParameterKind::Continuous, 0, 100, 0, 0, 0, "0"},
    {15, "amt12", "Vibrato", "%", ParameterKind::Continuous, 0, 100, 0, 0, 0, "0"},
    {16, "amt13", "Split", "%", ParameterKind::Continuous, 0, 100, 0, 0, 0, "0"},
    {17, "amt14", "Ducked", "%", ParameterKind::Continuous, 0, 100, 0, 0, 0, "0"},
    {18, "amt15", "Glitch", "%", ParameterKind::Continuous, 0, 100, 0, 0, 0, "0"},
    {19, "amt16", "Ghost", "%", ParameterKind::Continuous, 0, 100, 0, 0, 0, "0"},
    {20, "speed", "Speed", "", ParameterKind::Choice, 0, 11, 7, 2, 7.0f / 11.0f, "1/8D"},
    {21, "feedback", "Feedback", "%", ParameterKind::Continuous, 0, 100, 45, 0, 0.45f, "45"},
};

TEST(GridParameters, TableInIndexOrder) {
    RecordingGrid grid;
    // Checked with ASSERT because the loop indexes the parameters directly; with a shorter list it
    // would read past the end.
    ASSERT_EQ(grid.parameterCount(), 22);
    for (const ParameterRow& row : kTable) {
        SCOPED_TRACE(row.id);
        const ParameterInfo& info = grid.parameters[row.index];
        EXPECT_EQ(info.id, row.id);
        EXPECT_EQ(info.name, row.name);
        EXPECT_EQ(info.unit, row.unit);
        EXPECT_EQ(info.kind, row.kind);
        EXPECT_EQ(info.minValue, row.minValue);
        EXPECT_EQ(info.maxValue, row.maxValue);
        EXPECT_EQ(info.defaultValue, row.defaultValue);
        EXPECT_EQ(info.decimals, row.decimals);
        // A skew of 1 without a logarithmic law makes the mapping linear, which is why the
        // normalized defaults can be written as plain fractions of the range.
        EXPECT_EQ(info.skew, 1.0f);
        EXPECT_FALSE(info.logarithmic);
        EXPECT_TRUE(info.automatable);
        // The grid is fresh and no parameter has been set, so this reads the stored default, not
        // just the described one.
        EXPECT_EQ(grid.getParameterNormalized(row.index), row.normalizedDefault);
        EXPECT_EQ(grid.getParameterDisplay(row.index), row.display);
    }
}

TEST(GridParameters, ChoiceLists) {
    RecordingGrid grid;
    const std::vector<std::string> cells(kCellNames.begin(), kCellNames.end());
    EXPECT_EQ(grid.parameters[kEffectParameter].choices, cells);
    EXPECT_EQ(grid.parameters[kModeParameter].choices,
              (std::vector<std::string>{"Single", "Link"}));
    EXPECT_EQ(grid.parameters[20].choices, kDivisionNames);
    // The first amount, the last amount and feedback stand for the continuous parameters, which
    // carry no choice list.
    for (int index : {4, 19, 21}) EXPECT_TRUE(grid.parameters[index].choices.empty());
}

// Passing false leaves out speed and feedback, so the list ends with the last cell's amount at
// index 19.
TEST(GridParameters, GridAloneAddsTwenty) {
    RecordingGrid grid(false);
    EXPECT_EQ(grid.parameterCount(), 20);
    EXPECT_EQ(grid.parameters.back().id, "amt16");
}

TEST(GridParameters, AmountIdsNameTheCells) {
    RecordingGrid grid;
    // The ids count from one while the cells count from zero: cell 0 is "amt1" and cell 15 is
    // "amt16". The names are spelled out instead of being built in a loop, so the test does not
    // repeat the arithmetic it checks.
    const char* expected[kCellCount] = {"amt1",  "amt2",  "amt3",  "amt4", "amt5",  "amt6",
                                        "amt7",  "amt8",  "amt9",  "amt10", "amt11", "amt12",
                                        "amt13", "amt14", "amt15", "amt16"};
    for (int k = 0; k < kCellCount; ++k) {
        EXPECT_EQ(grid.amountIds[k], expected[k]);
        EXPECT_EQ(grid.parameters[kFirstAmountParameter + k].id, grid.amountIds[k]);
    }
}

// Supplies only the hooks that the grid leaves without a body.
struct BareGrid : FxGrid {
    // Passes the mix default through to the grid; the descriptor and the cell names are the same
    // for each BareGrid.
    explicit BareGrid(float mixDefault) : FxGrid(stereoDescriptor(), kCellNames, mixDefault) {}
    void prepareCells() override {}
    void resetCell(int32_t) override {}
    void processCell(int32_t, float*, float*, const float*, int32_t) override {}
};

// 25 differs from the 50 expected in the table above, so a default fixed inside the grid would
// show up here. In a range of 0 to 100 it normalizes to 0.25, and with no decimals it displays as
// "25".
TEST(GridParameters, MixDefaultComesFromTheEngine) {
    BareGrid grid(25.0f);
    EXPECT_EQ(grid.parameters[kMixParameter].defaultValue, 25.0f);
    EXPECT_EQ(grid.getParameterNormalized(kMixParameter), 0.25f);
    EXPECT_EQ(grid.getParameterDisplay(kMixParameter), "25");
}

// The range spans 36 dB from -24, so normalized 0 and 1 must give -24 and -24 + 36 = 12 exactly.
// The text keeps its one decimal at both ends.
TEST(GridParameters, OutputRangeEnds) {
    RecordingGrid grid;
    grid.setParameterNormalized(kOutputParameter, 0.0f);
    EXPECT_EQ(grid.getParameterDisplay(kOutputParameter), "-24.0");
    EXPECT_EQ(grid.plainValue(kOutputParameter), -24.0f);
    grid.setParameterNormalized(kOutputParameter, 1.0f);
    EXPECT_EQ(grid.getParameterDisplay(kOutputParameter), "12.0");
    EXPECT_EQ(grid.plainValue(kOutputParameter), 12.0f);
}

// BareGrid does not override cellTailSeconds, so the value comes from the base class for each of
// the sixteen cells.
TEST(GridParameters, TailDefaultsToFiftyMilliseconds) {
    BareGrid grid(50.0f);
    for (int k = 0; k < kCellCount; ++k) EXPECT_EQ(grid.cellTailSeconds(k), 0.05f);
}

}  // namespace
}  // namespace vok::test
