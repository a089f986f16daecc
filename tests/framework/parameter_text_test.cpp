// Display texts and typed entry of parameter values, in any process locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <locale.h>
#include <string>
#include <vector>

#include "framework/Parameter.h"
#include "framework/TestPlugin.h"

namespace vok {
namespace {

using test::continuousParameter;
using test::integerParameter;
using test::outputParameter;
using test::toggleParameter;

// Only the number of decimals varies between cases. The range does not limit the printed value:
// minus infinity is expected to come out as "-inf".
ParameterInfo withDecimals(int32_t decimals) {
    return continuousParameter("value", -1000.0f, 1000.0f, 0.0f, decimals);
}

ParameterInfo modeParameter() { return makeChoiceParameter("mode", "Mode", {"Single", "Link"}, 0); }

// The names count from 1 while indices count from 0, so index 6 is "name7" and an index off by one
// shows in the text.
ParameterInfo sixteenNames() {
    std::vector<std::string> names;
    for (int i = 0; i < 16; ++i) names.push_back("name" + std::to_string(i + 1));
    return makeChoiceParameter("effect", "Effect", names, 0);
}

// The plain value goes in as it is, even outside the range, and the text must match completely.
struct DisplayCase {
    const char* what;
    ParameterInfo info;
    float plain;
    const char* text;
};

class FormatValue : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(FormatValue, PrintsTheDisplayText) {
    const DisplayCase& c = GetParam();
    EXPECT_EQ(formatValue(c.info, c.plain), c.text) << c.what;
}

// Continuous values print like printf, ties going to the even digit (12.5 gives "12"), whereas
// integers and choices round half away from zero (2.5 gives "3"). A text that rounds to zero loses
// its minus sign: -0.04 is "0.0", but the float nearest -0.05 lies slightly beyond it and gives
// "-0.1". NaN and 3.0e38 have no defined conversion to an integer index, so they must be caught
// before one.
INSTANTIATE_TEST_SUITE_P(
    AllKinds, FormatValue,
    ::testing::Values(
        DisplayCase{"output bottom", outputParameter(), -24.0f, "-24.0"},
        DisplayCase{"output top", outputParameter(), 12.0f, "12.0"},
        DisplayCase{"output default", outputParameter(), 7.152557373046875e-07f, "0.0"},
        DisplayCase{"small negative prints unsigned", outputParameter(), -0.04f, "0.0"},
        DisplayCase{"negative zero prints unsigned", outputParameter(), -0.0f, "0.0"},
        DisplayCase{"-1 keeps its sign", outputParameter(), -1.0f, "-1.0"},
        DisplayCase{"-0.05 rounds from its binary value", outputParameter(), -0.05f, "-0.1"},
        DisplayCase{"no decimals, -0.5 ties to -0", withDecimals(0), -0.5f, "0"},
        DisplayCase{"no decimals, -0.6", withDecimals(0), -0.6f, "-1"},
        DisplayCase{"12.5 ties to even", withDecimals(0), 12.5f, "12"},
        DisplayCase{"13.5 ties to even", withDecimals(0), 13.5f, "14"},
        DisplayCase{"three decimals", withDecimals(3), 0.1234f, "0.123"},
        DisplayCase{"infinity", withDecimals(1), -INFINITY, "-inf"},
        DisplayCase{"integer 2.5", integerParameter("int", 0, 10, 0), 2.5f, "3"},
        DisplayCase{"integer -2.5", integerParameter("int", -10, 10, 0), -2.5f, "-3"},
        DisplayCase{"integer 7", integerParameter("int", 0, 10, 0), 7.0f, "7"},
        DisplayCase{"choice index", sixteenNames(), 6.0f, "name7"},
        DisplayCase{"choice rounds half away", sixteenNames(), 2.5f, "name4"},
        DisplayCase{"choice below the first", sixteenNames(), -3.0f, "name1"},
        DisplayCase{"choice above the last", sixteenNames(), 99.0f, "name16"},
        DisplayCase{"choice far above the last", sixteenNames(), 3.0e38f, "name16"},
        DisplayCase{"choice far below the first", sixteenNames(), -INFINITY, "name1"},
        DisplayCase{"choice of NaN", sixteenNames(), NAN, "name1"},
        DisplayCase{"mode link", modeParameter(), 1.0f, "Link"},
        DisplayCase{"no choices", makeChoiceParameter("x", "X", {}, 0), 0.0f, ""},
        DisplayCase{"toggle on", toggleParameter("t"), 0.5f, "On"},
        DisplayCase{"toggle off", toggleParameter("t"), 0.49f, "Off"}));

TEST(FormatValue, UnitIsNotPartOfTheText) {
    EXPECT_EQ(formatValue(outputParameter(), -6.0f), "-6.0");
}

TEST(FormatValue, TextIsCutAt63Characters) {
    // Four digits, the point and 60 decimals make 65 characters, two more than are kept.
    const std::string text = formatValue(withDecimals(60), 1000.0f);
    EXPECT_EQ(text.size(), 63u);
    EXPECT_EQ(text.substr(0, 6), "1000.0");
    // The same limit holds for choice names, which are copied and not printed as numbers: 80
    // characters come back as 63.
    const std::string choice =
        formatValue(makeChoiceParameter("c", "C", {std::string(80, 'x'), "y"}, 0), 0.0f);
    EXPECT_EQ(choice, std::string(63, 'x'));
}

// The plain value counts only when the text is accepted; refused cases carry a 0 that is never
// compared.
struct EntryCase {
    const char* what;
    ParameterInfo info;
    const char* text;
    bool accepted;
    float plain;
};

class ParseValueText : public ::testing::TestWithParam<EntryCase> {};

TEST_P(ParseValueText, ReadsThePlainValue) {
    const EntryCase& c = GetParam();
    // A marker that no case yields, so a refused text that still writes to the output is noticed.
    float plain = 12345.0f;
    // A wrong verdict ends the test here, since the value checks below depend on it.
    ASSERT_EQ(parseValueText(c.info, c.text, plain), c.accepted) << c.what;
    if (c.accepted) {
        // Bits are compared so that "-0" must keep its sign.
        uint32_t got, want;
        std::memcpy(&got, &plain, 4);
        std::memcpy(&want, &c.plain, 4);
        EXPECT_EQ(got, want) << c.what << ": got " << plain;
    } else {
        EXPECT_EQ(plain, 12345.0f) << c.what;
    }
}

// Numbers are read from the front and the rest is ignored, so "1,5" is 1 and "0x1p-2" is 1 * 2^-2
// = 0.25. Nothing is limited to the range at this stage: "0x10" gives 16 although the output ends
// at 12, and "1e39", beyond the largest float, gives infinity. Choices work the other way round:
// the whole text must equal a name, case and spaces included, and an index such as "1" is refused.
INSTANTIATE_TEST_SUITE_P(
    AllKinds, ParseValueText,
    ::testing::Values(
        EntryCase{"number with unit", outputParameter(), "-6 dB", true, -6.0f},
        EntryCase{"unit alone", outputParameter(), "dB", false, 0},
        EntryCase{"percent sign ignored", continuousParameter("mix", 0, 100, 50), "37.5%", true,
                  37.5f},
        EntryCase{"trailing text ignored", outputParameter(), "12 dB", true, 12.0f},
        EntryCase{"no number", outputParameter(), "abc", false, 0},
        EntryCase{"empty text", outputParameter(), "", false, 0},
        EntryCase{"leading white space", outputParameter(), "  +3", true, 3.0f},
        EntryCase{"leading dot", outputParameter(), ".5", true, 0.5f},
        EntryCase{"comma ends the number", outputParameter(), "1,5", true, 1.0f},
        EntryCase{"hex integer", outputParameter(), "0x10", true, 16.0f},
        EntryCase{"hex float", outputParameter(), "0x1p-2", true, 0.25f},
        EntryCase{"inf", outputParameter(), "inf", true, INFINITY},
        EntryCase{"-infinity", outputParameter(), "-infinity", true, -INFINITY},
        EntryCase{"too large narrows to infinity", outputParameter(), "1e39", true, INFINITY},
        EntryCase{"subnormal stays subnormal", outputParameter(), "1e-39", true, 1e-39f},
        EntryCase{"negative zero", outputParameter(), "-0", true, -0.0f},
        EntryCase{"nan is refused", outputParameter(), "nan", false, 0},
        EntryCase{"NAN is refused", outputParameter(), "-NAN", false, 0},
        EntryCase{"integer takes fractions", integerParameter("i", 0, 10, 0), "2.5", true, 2.5f},
        EntryCase{"toggle takes numbers", toggleParameter("t"), "1", true, 1.0f},
        EntryCase{"toggle refuses its words", toggleParameter("t"), "On", false, 0},
        EntryCase{"choice name", modeParameter(), "Link", true, 1.0f},
        EntryCase{"first choice", modeParameter(), "Single", true, 0.0f},
        EntryCase{"choice case matters", modeParameter(), "link", false, 0},
        EntryCase{"choice no trimming", modeParameter(), "Link ", false, 0},
        EntryCase{"choice refuses numbers", modeParameter(), "1", false, 0},
        EntryCase{"dotted division", makeChoiceParameter("s", "S", test::speedDivisions(), 7),
                  "1/8D", true, 7.0f},
        EntryCase{"lower-case dotted", makeChoiceParameter("s", "S", test::speedDivisions(), 7),
                  "1/4d", false, 0},
        EntryCase{"no choices", makeChoiceParameter("x", "X", {}, 0), "", false, 0}));

// Numbers and choice names are read by different rules, so a null text is tried on one parameter
// of each sort.
TEST(ParseValueText, NullTextIsRefused) {
    float plain = 1.0f;
    EXPECT_FALSE(parseValueText(outputParameter(), nullptr, plain));
    EXPECT_FALSE(parseValueText(modeParameter(), nullptr, plain));
}

TEST(ParseValueText, FirstOfEqualChoiceNamesWins) {
    // Indices 0 and 2 share the name "a"; the search must stop at the first.
    const ParameterInfo info = makeChoiceParameter("d", "D", {"a", "b", "a"}, 0);
    // No choice has index -1, so the 0 checked below must have been written by the call.
    float plain = -1.0f;
    ASSERT_TRUE(parseValueText(info, "a", plain));
    EXPECT_EQ(plain, 0.0f);
}

// A host with a comma locale must see and type the same texts as any other.
class CommaLocale : public ::testing::Test {
protected:
    void SetUp() override {
        // The locale may not be installed, in which case setlocale returns null and changes
        // nothing, or it may exist without a decimal comma. Either way the tests below would prove
        // nothing.
        if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr ||
            std::strcmp(std::localeconv()->decimal_point, ",") != 0) {
            // In the second case the call above has already switched the process, so it is
            // switched back before skipping.
            std::setlocale(LC_ALL, "C");
            GTEST_SKIP() << "no de_DE.UTF-8 locale with a decimal comma on this machine";
        }
    }
    // The locale belongs to the whole process; left in place it would affect every test that runs
    // afterwards.
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(CommaLocale, DisplayTextKeepsTheDecimalPoint) {
    EXPECT_EQ(formatValue(outputParameter(), -24.0f), "-24.0");
    EXPECT_EQ(formatValue(outputParameter(), -0.04f), "0.0");
    EXPECT_EQ(formatValue(withDecimals(3), 0.1234f), "0.123");
}

TEST_F(CommaLocale, TypedEntryReadsTheDecimalPoint) {
    float plain = 0.0f;
    ASSERT_TRUE(parseValueText(continuousParameter("mix", 0, 100, 50), "37.5", plain));
    EXPECT_EQ(plain, 37.5f);
    // The C library's own number reader would take "1,5" as 1.5 in this locale. The comma must end
    // the number here just as it does under a decimal point.
    ASSERT_TRUE(parseValueText(outputParameter(), "1,5", plain));
    EXPECT_EQ(plain, 1.0f);
}

TEST_F(CommaLocale, ProcessAndThreadLocaleStayAsTheHostSetThem) {
    // The results are dropped on purpose: only what the two calls leave behind in the locale
    // settings matters.
    formatValue(outputParameter(), -24.0f);
    float plain = 0.0f;
    parseValueText(outputParameter(), "37.5", plain);
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");
    // A zero argument only asks. The answer LC_GLOBAL_LOCALE means that the thread has no locale
    // of its own, so a temporary one must have been removed again.
    EXPECT_EQ(uselocale(locale_t(0)), LC_GLOBAL_LOCALE);
    char text[16];
    // Printing through the C library confirms that the comma is really still in force, not only
    // reported.
    std::snprintf(text, sizeof text, "%.1f", 1.5);
    EXPECT_STREQ(text, "1,5");
}

}  // namespace
}  // namespace vok
