// The laws between normalized and plain values, for all four kinds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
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

// Comparing bits tells -0.0f from 0.0f, which == does not, and allows no tolerance. Copying the
// bytes avoids reading a float through an integer pointer, which the language leaves undefined.
uint32_t bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The names are c0, c1 and so on; a count of 0 gives an empty list, which the cases below use as
// an edge case.
ParameterInfo choiceOf(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back("c" + std::to_string(i));
    return makeChoiceParameter("choice", "Choice", names, 0);
}

// The skew is the exponent on the way to normalized: 25 of 0..100 is 0.25, and with skew 2 it
// becomes 0.0625. The way back takes the root, 0.0625^(1/2) = 0.25, so 25 again.
ParameterInfo skewed(float skew) {
    ParameterInfo info = continuousParameter("skewed", 0.0f, 100.0f, 0.0f);
    info.skew = skew;
    return info;
}

// The flag is set whatever the bounds are, so a range starting at 0, which has no logarithm, can
// be built to check the linear fallback.
ParameterInfo logarithmic(float minValue, float maxValue) {
    ParameterInfo info = continuousParameter("log", minValue, maxValue, minValue);
    info.logarithmic = true;
    return info;
}

// Serves both directions. One suite feeds in the normalized value and expects the plain one, the
// other does the reverse, so which field is the input depends on the test.
struct LawCase {
    const char* what;
    ParameterInfo info;
    float normalized;
    float plain;
};

// Cases where the plain value is exact.
class NormalizedToPlainExact : public ::testing::TestWithParam<LawCase> {};

TEST_P(NormalizedToPlainExact, GivesThePlainValueBitForBit) {
    const LawCase& c = GetParam();
    EXPECT_EQ(bitsOf(normalizedToPlain(c.info, c.normalized)), bitsOf(c.plain))
        << c.what << ": got " << normalizedToPlain(c.info, c.normalized);
}

INSTANTIATE_TEST_SUITE_P(
    AllKinds, NormalizedToPlainExact,
    ::testing::Values(
        LawCase{"output at 0", outputParameter(), 0.0f, -24.0f},
        LawCase{"output at 1", outputParameter(), 1.0f, 12.0f},
        // The single rounding of the fused law keeps 3 * 2^-22 that a separate
        // multiply and add would round away.
        LawCase{"output at its default", outputParameter(), 0.6666667f, 7.152557373046875e-07f},
        LawCase{"mix at 0.5", continuousParameter("mix", 0, 100, 50), 0.5f, 50.0f},
        LawCase{"amount at 0.3", continuousParameter("amt", 0, 100, 0), 0.3f, 30.000002f},
        LawCase{"above 1 is clamped", continuousParameter("mix", 0, 100, 50), 1.5f, 100.0f},
        LawCase{"below 0 is clamped", continuousParameter("mix", 0, 100, 50), -0.5f, 0.0f},
        LawCase{"reversed bounds", continuousParameter("rev", 10, 0, 0), 0.25f, 7.5f},
        LawCase{"equal bounds", continuousParameter("flat", 5, 5, 5), 0.7f, 5.0f},
        LawCase{"skew 2 maps back with 1/skew", skewed(2.0f), 0.0625f, 25.0f},
        LawCase{"log law with a zero bound is linear", logarithmic(0.0f, 20000.0f), 0.5f, 10000.0f},
        LawCase{"log law at 0", logarithmic(20.0f, 20000.0f), 0.0f, 20.0f},
        LawCase{"integer 2.5 rounds up", integerParameter("int", 0, 10, 0), 0.25f, 3.0f},
        LawCase{"integer 3.5 rounds up", integerParameter("int", 0, 10, 0), 0.35f, 4.0f},
        LawCase{"integer -2.5 rounds away from zero", integerParameter("int", -10, 10, 0), 0.375f,
                -3.0f},
        LawCase{"integer near zero gives 0", integerParameter("int", -10, 10, 0), 0.49f, 0.0f},
        LawCase{"16 choices at 0.37", choiceOf(16), 0.37f, 6.0f},
        LawCase{"16 choices at 0.5 round 7.5 up", choiceOf(16), 0.5f, 8.0f},
        LawCase{"16 choices at 1", choiceOf(16), 1.0f, 15.0f},
        LawCase{"16 choices above 1", choiceOf(16), 3.0f, 15.0f},
        LawCase{"one choice", choiceOf(1), 0.8f, 0.0f},
        LawCase{"no choice", choiceOf(0), 0.8f, 0.0f},
        LawCase{"toggle at 0.5", toggleParameter("t"), 0.5f, 1.0f},
        LawCase{"toggle at 0.49", toggleParameter("t"), 0.49f, 0.0f}));

// Value lists belong to a fixture class, so a second fixture with the same case type keeps the two
// directions apart.
class PlainToNormalizedExact : public ::testing::TestWithParam<LawCase> {};

TEST_P(PlainToNormalizedExact, GivesTheNormalizedValueBitForBit) {
    const LawCase& c = GetParam();
    EXPECT_EQ(bitsOf(plainToNormalized(c.info, c.plain)), bitsOf(c.normalized))
        << c.what << ": got " << plainToNormalized(c.info, c.plain);
}

// Values are limited to the bounds before the division. With bounds 10 and 0, 12 is limited to 10
// and (10 - 10) / (0 - 10) is -0, while 2.5 gives -7.5 / -10 = 0.75. Equal bounds must give 0 and
// not the NaN of 0 / 0. Integers are not rounded here: 2.5 becomes 0.25, which the other direction
// turns into 3, so the two are not exact inverses.
INSTANTIATE_TEST_SUITE_P(
    AllKinds, PlainToNormalizedExact,
    ::testing::Values(
        LawCase{"output default 0 dB", outputParameter(), 24.0f / 36.0f, 0.0f},
        LawCase{"output -6 dB", outputParameter(), 0.5f, -6.0f},
        LawCase{"150 % is limited", continuousParameter("mix", 0, 100, 50), 1.0f, 150.0f},
        LawCase{"-5 % is limited", continuousParameter("mix", 0, 100, 50), 0.0f, -5.0f},
        LawCase{"infinity is limited", continuousParameter("mix", 0, 100, 50), 1.0f, INFINITY},
        LawCase{"-0 stays -0", continuousParameter("mix", 0, 100, 50), -0.0f, -0.0f},
        LawCase{"reversed bounds", continuousParameter("rev", 10, 0, 0), 0.75f, 2.5f},
        LawCase{"reversed bounds limit at the top", continuousParameter("rev", 10, 0, 0), -0.0f, 12.0f},
        LawCase{"equal bounds", continuousParameter("flat", 5, 5, 5), 0.0f, 5.0f},
        LawCase{"skew 2", skewed(2.0f), 0.0625f, 25.0f},
        LawCase{"log law below range", logarithmic(20.0f, 20000.0f), 0.0f, 10.0f},
        LawCase{"log law at top", logarithmic(20.0f, 20000.0f), 1.0f, 20000.0f},
        LawCase{"log law with a zero bound is linear", logarithmic(0.0f, 20000.0f), 0.5f, 10000.0f},
        LawCase{"integer has no rounding inwards", integerParameter("int", 0, 10, 0), 0.25f, 2.5f},
        LawCase{"integer limited", integerParameter("int", 0, 10, 0), 1.0f, 11.0f},
        LawCase{"12 choices, index 7", choiceOf(12), 7.0f / 11.0f, 7.0f},
        LawCase{"choice above the last", choiceOf(16), 1.0f, 20.0f},
        LawCase{"choice below the first", choiceOf(16), 0.0f, -1.0f},
        LawCase{"one choice", choiceOf(1), 0.0f, 0.0f},
        LawCase{"toggle 0.5", toggleParameter("t"), 1.0f, 0.5f},
        LawCase{"toggle 0.49", toggleParameter("t"), 0.0f, 0.49f}));

TEST(ParameterLaws, LogLawFollowsTheRatioOfItsBounds) {
    // The bounds have a ratio of 1000, so the plain value is 20 * 1000^n: n = 0.5 gives 632.4555
    // and n = 2/3 gives 20 * 100 = 2000. Powers and logarithms are not exact in floating point,
    // hence the tolerances.
    const ParameterInfo info = logarithmic(20.0f, 20000.0f);
    EXPECT_NEAR(normalizedToPlain(info, 0.5f), 632.4555f, 0.001f);
    EXPECT_NEAR(normalizedToPlain(info, 1.0f), 20000.0f, 0.01f);
    EXPECT_NEAR(plainToNormalized(info, 632.4555f), 0.5f, 1e-6f);
    EXPECT_NEAR(plainToNormalized(info, 2000.0f), 2.0f / 3.0f, 1e-6f);
}

TEST(ParameterLaws, NormalizedZeroKeepsItsSignThroughTheClamp) {
    // -0.0 is inside 0..1 and passes the clamp unchanged; the linear law then gives min + 0.
    const ParameterInfo info = continuousParameter("mix", 0, 100, 50);
    // Compared as bits, since -0.0f == 0.0f would hide a lost sign.
    EXPECT_EQ(bitsOf(clampUnit(-0.0f)), 0x80000000u);
    EXPECT_EQ(normalizedToPlain(info, -0.0f), 0.0f);
}

TEST(ParameterLaws, LinearLawIsTheSingleFusedMultiplyAdd) {
    const ParameterInfo info = outputParameter();
    // The step is not exact in binary and its error adds up, so the loop visits values with many
    // different low bits, where a separate multiply and add would round differently from the fused
    // one. 36 is the span from -24 to 12.
    for (float n = 0.0f; n <= 1.0f; n += 0.001f) {
        EXPECT_EQ(bitsOf(normalizedToPlain(info, n)), bitsOf(std::fma(n, 36.0f, -24.0f))) << n;
    }
}

TEST(MakeChoiceParameter, FillsTheChoiceRecord) {
    const ParameterInfo info = makeChoiceParameter("speed", "Speed", test::speedDivisions(), 7);
    EXPECT_EQ(info.kind, ParameterKind::Choice);
    EXPECT_EQ(info.id, "speed");
    EXPECT_EQ(info.name, "Speed");
    EXPECT_EQ(info.unit, "");
    EXPECT_EQ(info.minValue, 0.0f);
    // The top of the range is the last index: 12 divisions give 11, so the default 7 normalizes to
    // 7 / 11 = 0.6363636.
    EXPECT_EQ(info.maxValue, 11.0f);
    EXPECT_EQ(info.defaultValue, 7.0f);
    EXPECT_EQ(info.skew, 1.0f);
    EXPECT_FALSE(info.logarithmic);
    EXPECT_EQ(info.decimals, 2);
    EXPECT_TRUE(info.automatable);
    EXPECT_EQ(info.choices, test::speedDivisions());
    EXPECT_EQ(bitsOf(plainToNormalized(info, info.defaultValue)), bitsOf(0.6363636f));
}

TEST(MakeChoiceParameter, EmptyListHasZeroRange) {
    const ParameterInfo info = makeChoiceParameter("none", "None", {}, 0);
    // Size minus one would be -1, or wrap around in an unsigned type, so an empty list needs a
    // range of its own.
    EXPECT_EQ(info.maxValue, 0.0f);
    EXPECT_TRUE(info.choices.empty());
}

}  // namespace
}  // namespace vok
