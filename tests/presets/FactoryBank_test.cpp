// The factory bank: every row as listed, the properties the rows share, and
// what selecting a row does to the grid's parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "grid/RecordingGrid.h"
#include "presets/FactoryBank.h"

namespace vok::test {
namespace {

// Positions in a program's value array. The cell amounts fill the gap between mix and speed, which
// is why the loops below start at kFirstAmountParameter or run from kMix up to kSpeed.
constexpr int kOutput = 0, kEffect = 1, kMode = 2, kMix = 3, kSpeed = 20, kFeedback = 21;

// One row as listed: the amounts by cell name, every other amount 0.
struct Row {
    // Rows are brace-initialized by position, so the member order has to match the table. It
    // differs from the parameter order: here speed and feedback follow mix directly and the
    // amounts come last.
    const char* name;
    float output, effect, mode, mix, speed, feedback;
    std::map<std::string, float> amounts;
};

// The order is part of what is tested: row p is compared with program p. Rows 0 to 19 are mode 0
// and rows 20 to 32 are mode 1, and later tests rely on that split and on literal program numbers,
// so a row inserted in the middle shifts them all.
const std::vector<Row> kRows = {
    {"Init", 0, 0, 0, 50, 7, 45, {{"Clean", 50}}},
    {"Clean Dotted Eighth", 0, 0, 0, 35, 7, 35, {{"Clean", 35}}},
    {"Wide Ping Pong", 0, 1, 0, 40, 5, 50, {{"Ping Pong", 40}}},
    {"Triplet Bounce", 0, 1, 0, 35, 3, 45, {{"Ping Pong", 35}}},
    {"Cassette Slap", 0, 2, 0, 30, 2, 20, {{"Tape", 30}}},
    {"Worn Tape Echo", 0, 2, 0, 45, 8, 60, {{"Tape", 45}}},
    {"Lofi Phone Echo", 0, 3, 0, 40, 7, 50, {{"Lofi", 40}}},
    {"Underwater Tail", 0, 4, 0, 45, 10, 65, {{"Dark", 45}}},
    {"Sweep Throw", 0, 5, 0, 50, 5, 70, {{"Filter Sweep", 50}}},
    {"Fifth Climb", 0, 6, 0, 35, 5, 55, {{"Pitch Up", 35}}},
    {"Octave Dive", 0, 7, 0, 35, 8, 50, {{"Pitch Down", 35}}},
    {"Backwards Vox", 0, 8, 0, 45, 8, 40, {{"Reverse", 45}}},
    {"Dirty Repeats", 0, 9, 0, 35, 4, 55, {{"Distort", 35}}},
    {"Spinning Echo", 0, 10, 0, 40, 7, 55, {{"Rota", 40}}},
    {"Seasick Tape", 0, 11, 0, 40, 5, 50, {{"Vibrato", 40}}},
    {"Split Dotted", 0, 12, 0, 40, 5, 45, {{"Split", 40}}},
    {"Vocal Duck", 0, 13, 0, 45, 8, 50, {{"Ducked", 45}}},
    {"Glitch Stutter", 0, 14, 0, 50, 2, 60, {{"Glitch", 50}}},
    {"Ghost Wash", 0, 15, 0, 50, 8, 70, {{"Ghost", 50}}},
    {"Ghost Choir", 0, 15, 0, 70, 11, 85, {{"Ghost", 70}}},
    {"Hyperpop Vox Throw", 0, 1, 1, 50, 2, 55, {{"Ping Pong", 45}, {"Pitch Up", 25}, {"Glitch", 20}}},
    {"Slushwave Haze", -2, 2, 1, 50, 8, 70, {{"Tape", 40}, {"Dark", 35}, {"Vibrato", 30}, {"Ghost", 45}}},
    {"PlugnB Float", 0, 1, 1, 50, 7, 55, {{"Ping Pong", 35}, {"Dark", 30}, {"Ghost", 30}}},
    {"Future R&B Silk", 0, 0, 1, 50, 7, 45, {{"Clean", 30}, {"Split", 25}, {"Ducked", 40}, {"Ghost", 20}}},
    {"K-pop Hook Echo", 0, 1, 1, 50, 5, 40, {{"Ping Pong", 40}, {"Split", 20}, {"Ducked", 45}}},
    {"Mall Memories", 0, 2, 1, 50, 6, 60, {{"Tape", 35}, {"Lofi", 30}, {"Vibrato", 35}, {"Ghost", 40}}},
    {"Chiptune Arp Echo", 0, 3, 1, 50, 2, 50, {{"Lofi", 35}, {"Pitch Up", 30}, {"Glitch", 25}}},
    {"8-Bit Dungeon", 0, 3, 1, 50, 3, 55, {{"Lofi", 45}, {"Pitch Down", 20}, {"Distort", 25}}},
    {"Reverse Swell", 0, 4, 1, 50, 8, 60, {{"Dark", 25}, {"Reverse", 45}, {"Ghost", 40}}},
    {"Broken VHS", 0, 2, 1, 50, 4, 55, {{"Tape", 40}, {"Rota", 30}, {"Glitch", 35}}},
    {"Digicore Shatter", 0, 1, 1, 50, 0, 50, {{"Ping Pong", 30}, {"Pitch Up", 25}, {"Distort", 35}, {"Glitch", 45}}},
    {"Dream Cascade", 0, 1, 1, 50, 10, 75, {{"Ping Pong", 35}, {"Pitch Up", 25}, {"Vibrato", 20}, {"Ghost", 45}}},
    {"Pad Smear", -2, 4, 1, 50, 9, 80, {{"Dark", 30}, {"Rota", 35}, {"Ghost", 55}}},
};

// Turns a cell name from the table into its offset from kFirstAmountParameter by searching
// kCellNames; "Tape" gives 2, the effect number its Single rows carry. The match is exact,
// including case and spaces.
int cellIndex(const std::string& name) {
    for (int k = 0; k < kCellCount; ++k) {
        if (name == kCellNames[k]) return k;
    }
    ADD_FAILURE() << "no cell " << name;
    return -1;
}

TEST(FactoryBank, RowsAsListed) {
    const std::vector<FactoryProgram> bank = makeFactoryBank();
    // Both sizes are asserted, not just expected, because the loop indexes kRows with the bank's
    // positions.
    ASSERT_EQ(bank.size(), 33u);
    ASSERT_EQ(kRows.size(), 33u);
    for (size_t p = 0; p < bank.size(); ++p) {
        const Row& row = kRows[p];
        SCOPED_TRACE(row.name);
        // Compares the characters; EXPECT_EQ on C strings would compare addresses.
        EXPECT_STREQ(bank[p].name, row.name);
        const auto& v = bank[p].values;
        // Exact comparison of floats works here because the listed values are small whole numbers,
        // which a float holds without rounding.
        EXPECT_EQ(v[kOutput], row.output);
        EXPECT_EQ(v[kEffect], row.effect);
        EXPECT_EQ(v[kMode], row.mode);
        EXPECT_EQ(v[kMix], row.mix);
        EXPECT_EQ(v[kSpeed], row.speed);
        EXPECT_EQ(v[kFeedback], row.feedback);
        // Starts from all zeros so that cells the row does not list are checked too: a stray
        // amount in the bank fails instead of going unnoticed.
        float amounts[kCellCount] = {};
        for (const auto& [cell, amount] : row.amounts) amounts[cellIndex(cell)] = amount;
        for (int k = 0; k < kCellCount; ++k) {
            EXPECT_EQ(v[kFirstAmountParameter + k], amounts[k]) << kCellNames[k];
        }
    }
}

TEST(FactoryBank, SingleRowsRunTheirEffectAtMix) {
    const std::vector<FactoryProgram> bank = makeFactoryBank();
    for (int p = 0; p < 20; ++p) {
        const auto& v = bank[p].values;
        SCOPED_TRACE(bank[p].name);
        EXPECT_EQ(v[kMode], 0.0f);
        int nonZero = 0;
        for (int k = 0; k < kCellCount; ++k) {
            // A Single row stores its level twice, as the mix and as the amount of the cell its
            // effect names. "Wide Ping Pong" has effect 1, mix 40 and 40 in cell 1.
            if (v[kFirstAmountParameter + k] == 0.0f) continue;
            ++nonZero;
            EXPECT_EQ(k, v[kEffect]);
            EXPECT_EQ(v[kFirstAmountParameter + k], v[kMix]);
        }
        // Without this count a row whose amounts are all zero would pass, since the loop would
        // skip every cell.
        EXPECT_EQ(nonZero, 1);
    }
}

TEST(FactoryBank, LinkRowsNameTheirLowestCell) {
    const std::vector<FactoryProgram> bank = makeFactoryBank();
    for (int p = 20; p < 33; ++p) {
        const auto& v = bank[p].values;
        SCOPED_TRACE(bank[p].name);
        EXPECT_EQ(v[kMode], 1.0f);
        EXPECT_EQ(v[kMix], 50.0f);
        int lowest = -1;
        // Walks downwards, so the last assignment is the lowest cell in use. "Slushwave Haze" uses
        // cells 2, 4, 11 and 15 and ends at 2, its effect. A row with no amounts leaves -1, which
        // matches no effect in range.
        for (int k = kCellCount - 1; k >= 0; --k) {
            if (v[kFirstAmountParameter + k] != 0.0f) lowest = k;
        }
        EXPECT_EQ(v[kEffect], lowest);
    }
}

TEST(FactoryBank, ValuesAreWholeAndInRange) {
    for (const FactoryProgram& program : makeFactoryBank()) {
        SCOPED_TRACE(program.name);
        const bool quieter = std::strcmp(program.name, "Slushwave Haze") == 0 ||
                             std::strcmp(program.name, "Pad Smear") == 0;
        EXPECT_EQ(program.values[kOutput], quieter ? -2.0f : 0.0f);
        // "Clean Dotted Eighth" is exactly 19 characters long, so the limit has no slack.
        EXPECT_LE(std::strlen(program.name), 19u);
        for (float value : program.values) EXPECT_EQ(value, std::trunc(value));
        EXPECT_GE(program.values[kEffect], 0.0f);
        EXPECT_LE(program.values[kEffect], 15.0f);
        EXPECT_GE(program.values[kSpeed], 0.0f);
        EXPECT_LE(program.values[kSpeed], 11.0f);
        // Covers the mix and all the amounts in one pass, stopping before speed, whose range is 0
        // to 11.
        for (int i = kMix; i < kSpeed; ++i) {
            EXPECT_GE(program.values[i], 0.0f);
            EXPECT_LE(program.values[i], 100.0f);
        }
        EXPECT_GE(program.values[kFeedback], 0.0f);
        EXPECT_LE(program.values[kFeedback], 100.0f);
    }
}

// The grid with the bank appended as programs, the way the engine builds it.
struct BankGrid : RecordingGrid {
    // Programs are added in bank order, so a program number given to setProgram is also the row's
    // position in kRows.
    BankGrid() {
        for (const FactoryProgram& entry : makeFactoryBank()) {
            std::vector<float> values(entry.values.begin(), entry.values.end());
            addProgram(entry.name, values);
        }
    }
};

TEST(FactoryBankSelection, InitDiffersFromTheDefaultsOnlyInClean) {
    BankGrid grid;
    std::vector<float> before;
    // The defaults have to be read before setProgram(0) overwrites them.
    for (int i = 0; i < grid.parameterCount(); ++i) before.push_back(grid.getParameterNormalized(i));
    grid.setProgram(0);
    for (int i = 0; i < grid.parameterCount(); ++i) {
        if (i == kFirstAmountParameter) {
            EXPECT_EQ(grid.getParameterNormalized(i), 0.5f);
        } else {
            EXPECT_EQ(grid.getParameterNormalized(i), before[i]) << i;
        }
    }
}

TEST(FactoryBankSelection, PadSmear) {
    BankGrid grid;
    grid.setProgram(32);
    // Output spans -24 to 12 dB, so -2 becomes (-2 + 24) / 36 = 22/36. The tolerances are about
    // one float step or less at each value's size.
    EXPECT_NEAR(grid.getParameterNormalized(kOutput), 22.0 / 36.0, 6e-8);
    EXPECT_NEAR(grid.getParameterNormalized(kEffect), 4.0 / 15.0, 3e-8);
    EXPECT_EQ(grid.getParameterNormalized(kMode), 1.0f);
    EXPECT_EQ(grid.getParameterNormalized(kMix), 0.5f);
    EXPECT_NEAR(grid.getParameterNormalized(kSpeed), 9.0 / 11.0, 6e-8);
    EXPECT_NEAR(grid.getParameterNormalized(kFeedback), 0.8, 3e-8);
    for (int k = 0; k < kCellCount; ++k) {
        // Cells 4, 10 and 15 are Dark, Rota and Ghost, with percentages scaled to fractions.
        // 30.000002f is the float next above 30, which is what 0.3f times 100 rounds to.
        const float expected = k == 4 ? 30.000002f * 0.01f
                               : k == 10 ? 35.0f * 0.01f
                               : k == 15 ? 55.0f * 0.01f
                                         : 0.0f;
        EXPECT_NEAR(grid.cellAmount(k), expected, 1e-7) << kCellNames[k];
    }
    EXPECT_EQ(grid.getParameterDisplay(kSpeed), "1/2T");
}

// Takes the rows that sit at the two ends of the division list, speed 11 and speed 0. Both
// normalize without rounding, to 1 and 0, hence the exact comparisons. The second selection is
// made on the same grid, so it also has to replace the first.
TEST(FactoryBankSelection, DivisionEnds) {
    BankGrid grid;
    grid.setProgram(19);  // "Ghost Choir"
    EXPECT_EQ(grid.getParameterNormalized(kSpeed), 1.0f);
    EXPECT_EQ(grid.getParameterDisplay(kSpeed), "1/2");
    EXPECT_NEAR(grid.getParameterNormalized(kFeedback), 0.85, 3e-8);
    grid.setProgram(30);  // "Digicore Shatter"
    EXPECT_EQ(grid.getParameterNormalized(kSpeed), 0.0f);
    EXPECT_EQ(grid.getParameterDisplay(kSpeed), "1/32");
}

TEST(FactoryBankSelection, SingleRowKeepsItsAmountInLink) {
    BankGrid grid;
    grid.setProgram(2);  // "Wide Ping Pong"
    // Kept from before the mode change, so that the comparison after it can be exact; only this
    // first check needs a tolerance, as 0.4 has no exact float.
    const float single = grid.cellAmount(1);
    EXPECT_NEAR(single, 0.4, 1e-7);
    grid.setParameterPlain(kMode, 1.0f);
    EXPECT_EQ(grid.cellAmount(1), single);
    // Link mode must not bring in other cells: the row stores 0 for each of them.
    for (int k = 0; k < kCellCount; ++k) {
        if (k != 1) {
            EXPECT_EQ(grid.cellAmount(k), 0.0f) << k;
        }
    }
}

}  // namespace
}  // namespace vok::test
