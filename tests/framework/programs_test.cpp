// Programs: adding, selecting and naming them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Plugin.h"
#include "framework/TestPlugin.h"

namespace vok {
namespace {

using test::TestPlugin;

// Three parameters: output (-24..12 dB), mix (0..100 %), speed (12 choices).
class ProgramPlugin : public TestPlugin {
public:
    // The order of these calls fixes the indices 0, 1 and 2, and the value lists of the programs
    // below follow it.
    ProgramPlugin() {
        addParameter(test::outputParameter());
        addParameter(test::continuousParameter("mix", 0, 100, 50, 0));
        addParameter(makeChoiceParameter("speed", "Speed", test::speedDivisions(), 7));
    }
    // Takes the list by value because addProgram empties the vector it is given. This lets the
    // tests pass brace lists.
    void add(const std::string& name, std::vector<float> values) { addProgram(name, values); }
};

// The vector is left empty since its contents move into the program, while the name stays intact
// for the caller and is stored in full length.
TEST(AddProgram, TakesOverTheValuesAndCopiesTheName) {
    ProgramPlugin plugin;
    std::vector<float> values = {1.0f, 2.0f, 3.0f};
    std::string name = "A program with a name longer than the host sees";
    plugin.addProgram(name, values);
    EXPECT_TRUE(values.empty());
    ASSERT_EQ(plugin.programs.size(), 1u);
    EXPECT_EQ(plugin.programs[0].name, name);
    EXPECT_EQ(plugin.programs[0].values, (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(plugin.currentProgram, 0);
    EXPECT_TRUE(plugin.notifications.empty()) << "adding applies nothing";
}

// Programs hold plain values, which are converted on selection: -6 dB gives (-6 + 24) / 36 = 0.5,
// and choice 11 of 0 to 11 gives 1.0. The notification for mix carries the limited 100, not the
// 150 from the list.
TEST(SetProgram, AppliesThePlainValuesAndRequestsAReset) {
    ProgramPlugin plugin;
    plugin.add("zero", {0.0f, 0.0f, 0.0f});
    plugin.add("one", {-6.0f, 150.0f, 11.0f});
    plugin.setProgram(1);
    EXPECT_EQ(plugin.currentProgram, 1);
    EXPECT_EQ(plugin.getParameterNormalized(0), 0.5f);
    EXPECT_EQ(plugin.getParameterNormalized(1), 1.0f) << "150 % is limited to the range";
    EXPECT_EQ(plugin.getParameterNormalized(2), 1.0f);
    EXPECT_TRUE(plugin.resetRequested.load());
    ASSERT_EQ(plugin.notifications.size(), 3u);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(plugin.notifications[i].index, i);
    EXPECT_EQ(plugin.notifications[0].plainValue, -6.0f);
    EXPECT_EQ(plugin.notifications[1].plainValue, 100.0f);
    EXPECT_EQ(plugin.notifications[2].plainValue, 11.0f);
    EXPECT_EQ(plugin.resetCount, 0) << "the reset is left to the audio thread";
}

// One value sets only parameter 0, so mix keeps its edited 0.9. Of five values the first three
// apply: 12 dB gives 1.0, 25 % gives 0.25 and choice 2 gives 2/11.
TEST(SetProgram, ShortListsLeaveTheRestAndLongListsAreCut) {
    ProgramPlugin plugin;
    plugin.add("short", {-24.0f});
    plugin.add("long", {12.0f, 25.0f, 2.0f, 99.0f, 99.0f});
    plugin.setParameterNormalized(1, 0.9f);
    // Drops what the edit above may have reported, so the counts below are those of the programs
    // alone: 1 after the first, 1 + 3 = 4 after the second.
    plugin.notifications.clear();
    plugin.setProgram(0);
    EXPECT_EQ(plugin.getParameterNormalized(0), 0.0f);
    EXPECT_EQ(plugin.getParameterNormalized(1), 0.9f);
    EXPECT_EQ(plugin.notifications.size(), 1u);
    plugin.setProgram(1);
    EXPECT_EQ(plugin.getParameterNormalized(0), 1.0f);
    EXPECT_EQ(plugin.getParameterNormalized(1), 0.25f);
    EXPECT_EQ(plugin.getParameterNormalized(2), 2.0f / 11.0f);
    EXPECT_EQ(plugin.notifications.size(), 4u);
}

TEST(SetProgram, InvalidNumbersChangeNothing) {
    ProgramPlugin plugin;
    plugin.add("a", {0.0f});
    plugin.add("b", {0.0f});
    // Selecting program 1 first makes a fallback to program 0 visible. With two programs, 2 is the
    // first number past the end.
    plugin.setProgram(1);
    plugin.resetRequested.store(false);
    plugin.notifications.clear();
    for (int32_t index : {-1, 2, 33, INT32_MIN, INT32_MAX}) {
        plugin.setProgram(index);
        EXPECT_EQ(plugin.currentProgram, 1) << index;
        EXPECT_FALSE(plugin.resetRequested.load()) << index;
    }
    EXPECT_TRUE(plugin.notifications.empty());
}

TEST(SetProgram, SelectingTheCurrentProgramAgainUndoesEdits) {
    ProgramPlugin plugin;
    plugin.add("p", {0.0f, 30.0f, 3.0f});
    plugin.setProgram(0);
    plugin.setParameterNormalized(1, 0.9f);
    // The first selection set this flag, so it must be cleared to show that selecting the same
    // number again requests a reset of its own and is not skipped as unchanged.
    plugin.resetRequested.store(false);
    plugin.setProgram(0);
    EXPECT_EQ(plugin.getParameterNormalized(1), 0.3f);
    EXPECT_TRUE(plugin.resetRequested.load());
}

// The reset belongs to the selection and does not depend on a parameter being written.
TEST(SetProgram, ProgramWithoutValuesStillRequestsAReset) {
    ProgramPlugin plugin;
    plugin.add("empty", {});
    plugin.setProgram(0);
    EXPECT_TRUE(plugin.resetRequested.load());
    EXPECT_TRUE(plugin.notifications.empty());
}

// currentProgram is 0 even with an empty list, so 0 is no valid number here and must be refused
// like one past the end. Mix stays at its default of 50 %.
TEST(SetProgram, WithoutProgramsNothingHappens) {
    ProgramPlugin plugin;
    plugin.setProgram(0);
    EXPECT_EQ(plugin.currentProgram, 0);
    EXPECT_FALSE(plugin.resetRequested.load());
    EXPECT_EQ(plugin.getParameterNormalized(1), 0.5f);
}

TEST(SetProgram, ConstructionAppliesNoProgram) {
    ProgramPlugin plugin;
    plugin.add("first", {-24.0f, 0.0f, 0.0f});
    EXPECT_EQ(plugin.currentProgram, 0);
    // This is the default of 0 dB, (0 + 24) / 36. The program's -24 dB would have given 0.0.
    EXPECT_EQ(plugin.getParameterNormalized(0), 24.0f / 36.0f);
    EXPECT_EQ(plugin.getParameterNormalized(1), 0.5f);
}

// Only number 0 gets the substitute name when the list is empty; other numbers give null, as they
// do past the end of a filled list.
TEST(ProgramNames, WithoutProgramsTheNameIsDefault) {
    ProgramPlugin plugin;
    EXPECT_STREQ(plugin.currentProgramName(), "Default");
    EXPECT_STREQ(plugin.programName(0), "Default");
    EXPECT_EQ(plugin.programName(1), nullptr);
    EXPECT_EQ(plugin.programName(-1), nullptr);
}

TEST(ProgramNames, NamesByNumber) {
    ProgramPlugin plugin;
    plugin.add("Init", {});
    plugin.add("Second", {});
    EXPECT_STREQ(plugin.currentProgramName(), "Init");
    plugin.setProgram(1);
    EXPECT_STREQ(plugin.currentProgramName(), "Second");
    EXPECT_STREQ(plugin.programName(0), "Init");
    EXPECT_STREQ(plugin.programName(1), "Second");
    EXPECT_EQ(plugin.programName(2), nullptr);
    EXPECT_EQ(plugin.programName(-1), nullptr);
    // Written directly because setProgram refuses such numbers. For them currentProgramName
    // returns an empty string, whereas programName returns null, so its callers must check.
    plugin.currentProgram = 7;
    EXPECT_STREQ(plugin.currentProgramName(), "");
    plugin.currentProgram = -1;
    EXPECT_STREQ(plugin.currentProgramName(), "");
}

}  // namespace
}  // namespace vok
