// The base class: construction, the parameter store and its write paths, resume.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "framework/Plugin.h"
#include "framework/TestPlugin.h"

namespace vok {
namespace {

using test::Notification;
using test::TestPlugin;

// Needed because == treats -0.0f and 0.0f as equal, and the store must keep the sign of a negative
// zero.
uint32_t bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The values are parameter indices and must stay in the order of the addParameter calls below;
// kCount, being last, equals the number of parameters and is the first invalid index.
enum : int32_t { kOutput, kSpeed, kMode, kToggle, kSteps, kMix, kCount };

// Output (-24..12 dB), speed (12 choices, default 7), mode, a toggle, an integer, mix.
class StorePlugin : public TestPlugin {
public:
    // The order of these calls defines the indices. Adding or moving one means changing the
    // enumeration in step.
    StorePlugin() {
        addParameter(test::outputParameter());
        addParameter(makeChoiceParameter("speed", "Speed", test::speedDivisions(), 7));
        addParameter(makeChoiceParameter("mode", "Mode", {"Single", "Link"}, 0));
        addParameter(test::toggleParameter("toggle", 1.0f));
        addParameter(test::integerParameter("steps", 0, 10, 4));
        // The last argument asks for no decimals, which is why this parameter displays "50" and
        // not "50.0".
        addParameter(test::continuousParameter("mix", 0, 100, 50, 0));
    }
};

TEST(PluginConstruction, StartsWithTheDocumentedDefaults) {
    const PluginDescriptor d = test::testDescriptor();
    TestPlugin plugin(d);
    EXPECT_EQ(plugin.descriptor.effectName, d.effectName);
    EXPECT_EQ(plugin.descriptor.vendorName, d.vendorName);
    EXPECT_EQ(plugin.descriptor.uniqueID, d.uniqueID);
    EXPECT_EQ(plugin.descriptor.tailSize, d.tailSize);
    EXPECT_TRUE(plugin.parameters.empty());
    EXPECT_TRUE(plugin.parameterValues.empty());
    EXPECT_TRUE(plugin.programs.empty());
    EXPECT_EQ(plugin.currentProgram, 0);
    // These two values hold until the host reports its own; a resume without such a report
    // prepares with them.
    EXPECT_EQ(plugin.hostSampleRate, 44100.0);
    EXPECT_EQ(plugin.hostBlockSize, 128);
    EXPECT_FALSE(plugin.prepared);
    EXPECT_FALSE(plugin.resetRequested.load());
    EXPECT_TRUE(plugin.chunkBuffer.empty());
    EXPECT_EQ(plugin.midiQueueCount, 0);
    EXPECT_TRUE(plugin.prepareCalls.empty());
    EXPECT_EQ(plugin.resetCount, 0);
}

TEST(ParameterStore, AddParameterAppendsAndStartsAtTheNormalizedDefault) {
    StorePlugin plugin;
    ASSERT_EQ(plugin.parameterCount(), kCount);
    ASSERT_EQ(plugin.parameterValues.size(), plugin.parameters.size());
    EXPECT_EQ(plugin.parameters[kSpeed].id, "speed");
    // The default 0 dB lies 24 above the bottom of a span of 36. The stored value is normalized,
    // so the default goes through the same conversion as any plain value.
    EXPECT_EQ(bitsOf(plugin.getParameterNormalized(kOutput)), bitsOf(24.0f / 36.0f));
    EXPECT_EQ(bitsOf(plugin.getParameterNormalized(kSpeed)), bitsOf(7.0f / 11.0f));
    EXPECT_EQ(plugin.getParameterNormalized(kToggle), 1.0f);
    EXPECT_EQ(plugin.getParameterNormalized(kSteps), 0.4f);
    EXPECT_EQ(plugin.getParameterNormalized(kMix), 0.5f);
    // Read back through the other direction: 7 / 11 is not exact in a float, but rounding to the
    // nearest index gives exactly 7.
    EXPECT_EQ(plugin.plainValue(kSpeed), 7.0f);
    EXPECT_EQ(plugin.plainValue(kSteps), 4.0f);
    EXPECT_TRUE(plugin.notifications.empty()) << "adding a parameter notifies nobody";
    TestPlugin other;
    // The return value is the new parameter's index. Adding the same record twice yields two
    // parameters, so a repeated id is not refused.
    EXPECT_EQ(other.addParameter(test::outputParameter()), 0);
    EXPECT_EQ(other.addParameter(test::outputParameter()), 1);
}

TEST(ParameterStore, EachValueLivesInItsOwnCell) {
    StorePlugin plugin;
    for (size_t i = 0; i < plugin.parameterValues.size(); ++i) {
        // Starting past i compares each pair once: six parameters make 15 comparisons.
        for (size_t j = i + 1; j < plugin.parameterValues.size(); ++j) {
            EXPECT_NE(plugin.parameterValues[i], plugin.parameterValues[j]);
        }
    }
}

// Follows one write through the store: the value handed in, the normalized value kept, and the
// plain value that both the notification and a later read must give.
struct NormalizedWrite {
    const char* what;
    int32_t index;
    float written;
    float stored;
    float plain;
};

class SetParameterNormalized : public ::testing::TestWithParam<NormalizedWrite> {};

TEST_P(SetParameterNormalized, ClampsStoresAndNotifiesThePlainValue) {
    const NormalizedWrite& c = GetParam();
    StorePlugin plugin;
    plugin.setParameterNormalized(c.index, c.written);
    EXPECT_EQ(bitsOf(plugin.getParameterNormalized(c.index)), bitsOf(c.stored)) << c.what;
    // Must stop the test when it fails, because the next lines read element 0.
    ASSERT_EQ(plugin.notifications.size(), 1u) << c.what;
    EXPECT_EQ(plugin.notifications[0].index, c.index);
    EXPECT_EQ(bitsOf(plugin.notifications[0].plainValue), bitsOf(c.plain)) << c.what;
    EXPECT_EQ(bitsOf(plugin.plainValue(c.index)), bitsOf(c.plain)) << c.what;
}

// The clamp is the only change made to the stored value; rounding happens when the plain value is
// derived. Writing 0.37 to the 12 speeds keeps 0.37 and reads as 0.37 * 11 = 4.07, hence 4, so a
// host gets back exactly what it wrote. A stored -0 gives a plain +0, since adding the lower bound
// 0 removes the sign.
INSTANTIATE_TEST_SUITE_P(
    Writes, SetParameterNormalized,
    ::testing::Values(
        NormalizedWrite{"output 0", kOutput, 0.0f, 0.0f, -24.0f},
        NormalizedWrite{"output above 1", kOutput, 1.5f, 1.0f, 12.0f},
        NormalizedWrite{"output below 0", kOutput, -3.0f, 0.0f, -24.0f},
        NormalizedWrite{"infinity", kMix, INFINITY, 1.0f, 100.0f},
        NormalizedWrite{"negative zero is kept", kMix, -0.0f, -0.0f, 0.0f},
        NormalizedWrite{"choice is stored unsnapped", kSpeed, 0.37f, 0.37f, 4.0f},
        NormalizedWrite{"mode at 0.5 is Link", kMode, 0.5f, 0.5f, 1.0f},
        NormalizedWrite{"mode at 0.49 is Single", kMode, 0.49f, 0.49f, 0.0f},
        NormalizedWrite{"toggle at 0.49", kToggle, 0.49f, 0.49f, 0.0f},
        NormalizedWrite{"integer rounds on the way out", kSteps, 0.25f, 0.25f, 3.0f}));

TEST(ParameterStore, OutOfRangeIndicesAreIgnored) {
    StorePlugin plugin;
    // Covers one below the range, the first index past the end and one far beyond. The casts give
    // the list a single type, as kCount is an enumerator.
    for (int32_t index : {int32_t(-1), int32_t(kCount), int32_t(1000)}) {
        plugin.setParameterNormalized(index, 0.3f);
        plugin.setParameterPlain(index, 0.3f);
        EXPECT_FALSE(plugin.setParameterFromText(index, "0.3"));
        EXPECT_EQ(plugin.getParameterNormalized(index), 0.0f);
    }
    EXPECT_TRUE(plugin.notifications.empty());
}

TEST(ParameterStore, NaNNeverEntersAValueCell) {
    StorePlugin plugin;
    for (int32_t index = 0; index < kCount; ++index) {
        const float before = plugin.getParameterNormalized(index);
        // NaN is neither below 0 nor above 1, so clamping by comparison can let it through. Each
        // write path has to refuse it outright, leaving the cell as it was and sending no
        // notification.
        plugin.setParameterNormalized(index, NAN);
        plugin.setParameterPlain(index, NAN);
        plugin.setParameterPlain(index, -NAN);
        EXPECT_FALSE(plugin.setParameterFromText(index, "nan"));
        EXPECT_EQ(bitsOf(plugin.getParameterNormalized(index)), bitsOf(before)) << index;
    }
    EXPECT_TRUE(plugin.notifications.empty());
}

// The notified value can differ from the one written, because it is derived again from what was
// stored: 2.5 steps are stored as 0.25 and notified as 3.
struct PlainWrite {
    const char* what;
    int32_t index;
    float plain;
    float stored;
    float notified;
};

class SetParameterPlain : public ::testing::TestWithParam<PlainWrite> {};

TEST_P(SetParameterPlain, NormalizesClampsAndNotifies) {
    const PlainWrite& c = GetParam();
    StorePlugin plugin;
    plugin.setParameterPlain(c.index, c.plain);
    EXPECT_EQ(bitsOf(plugin.getParameterNormalized(c.index)), bitsOf(c.stored)) << c.what;
    ASSERT_EQ(plugin.notifications.size(), 1u);
    EXPECT_EQ(bitsOf(plugin.notifications[0].plainValue), bitsOf(c.notified)) << c.what;
}

// Limits apply before storing: speed 20 becomes 11, stored as 1.0. A toggle is decided on the way
// in, so 0.7 is stored as 1.0, whereas a normalized write of 0.49 to the same toggle stays 0.49.
INSTANTIATE_TEST_SUITE_P(
    Writes, SetParameterPlain,
    ::testing::Values(PlainWrite{"-6 dB", kOutput, -6.0f, 0.5f, -6.0f},
                      PlainWrite{"150 %", kMix, 150.0f, 1.0f, 100.0f},
                      PlainWrite{"-infinity", kMix, -INFINITY, 0.0f, 0.0f},
                      PlainWrite{"choice 20 limited", kSpeed, 20.0f, 1.0f, 11.0f},
                      PlainWrite{"integer 2.5", kSteps, 2.5f, 0.25f, 3.0f},
                      PlainWrite{"toggle 0.7", kToggle, 0.7f, 1.0f, 1.0f},
                      PlainWrite{"toggle 0.2", kToggle, 0.2f, 0.0f, 0.0f}));

// For a refused text the stored value is not looked at; the cell is compared with its earlier
// content instead.
struct TypedEntry {
    const char* what;
    int32_t index;
    const char* text;
    bool accepted;
    float stored;
};

class SetParameterFromText : public ::testing::TestWithParam<TypedEntry> {};

// An accepted text must notify exactly once and a refused one not at all, so the return value, the
// cell and the notifications always agree.
TEST_P(SetParameterFromText, SetsThePlainValueOrChangesNothing) {
    const TypedEntry& c = GetParam();
    StorePlugin plugin;
    const float before = plugin.getParameterNormalized(c.index);
    EXPECT_EQ(plugin.setParameterFromText(c.index, c.text), c.accepted) << c.what;
    if (c.accepted) {
        EXPECT_EQ(bitsOf(plugin.getParameterNormalized(c.index)), bitsOf(c.stored)) << c.what;
        EXPECT_EQ(plugin.notifications.size(), 1u);
    } else {
        EXPECT_EQ(bitsOf(plugin.getParameterNormalized(c.index)), bitsOf(before)) << c.what;
        EXPECT_TRUE(plugin.notifications.empty());
    }
}

// The reader does not limit numbers, the plain write after it does: "1e39" is read as infinity and
// stored as 1.0, and "150" on a mix that ends at 100 is stored as 1.0 too. "1/4" is the name at
// index 8, hence 8 / 11, while a bare "7" is no speed name and is refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, SetParameterFromText,
    ::testing::Values(TypedEntry{"output -6 dB", kOutput, "-6 dB", true, 0.5f},
                      TypedEntry{"output dB", kOutput, "dB", false, 0},
                      TypedEntry{"mix 150", kMix, "150", true, 1.0f},
                      TypedEntry{"mix 37.5%", kMix, "37.5%", true, 0.375f},
                      TypedEntry{"mix abc", kMix, "abc", false, 0},
                      TypedEntry{"mix -0", kMix, "-0", true, -0.0f},
                      TypedEntry{"mix 1e39", kMix, "1e39", true, 1.0f},
                      TypedEntry{"mode Link", kMode, "Link", true, 1.0f},
                      TypedEntry{"mode link", kMode, "link", false, 0},
                      TypedEntry{"speed 1/8D", kSpeed, "1/8D", true, 7.0f / 11.0f},
                      TypedEntry{"speed 1/4", kSpeed, "1/4", true, 8.0f / 11.0f},
                      TypedEntry{"speed 7", kSpeed, "7", false, 0},
                      TypedEntry{"toggle 0", kToggle, "0", true, 0.0f},
                      TypedEntry{"toggle Off", kToggle, "Off", false, 0},
                      TypedEntry{"null text", kMix, nullptr, false, 0}));

TEST(ParameterDisplay, FormatterDecidesUnlessTheHookAnswers) {
    StorePlugin plugin;
    // The stored default converts back to about 7e-07 and not to 0, which one decimal hides.
    EXPECT_EQ(plugin.getParameterDisplay(kOutput), "0.0");
    EXPECT_EQ(plugin.getParameterDisplay(kSpeed), "1/8D");
    EXPECT_EQ(plugin.getParameterDisplay(kMode), "Single");
    EXPECT_EQ(plugin.getParameterDisplay(kToggle), "On");
    EXPECT_EQ(plugin.getParameterDisplay(kSteps), "4");
    EXPECT_EQ(plugin.getParameterDisplay(kMix), "50");
    plugin.setParameterNormalized(kOutput, 0.0f);
    EXPECT_EQ(plugin.getParameterDisplay(kOutput), "-24.0");

    class Hooked : public StorePlugin {
    public:
        // The value is recorded before the index is tested, which proves that the hook is asked
        // for every parameter displayed, even those it declines. Returning false hands the text
        // over to the standard formatter; returning true makes the hook's text final.
        bool formatParameterDisplay(int32_t index, std::string& text, float plain) override {
            seenPlain = plain;
            if (index != kMix) return false;
            text = "half";
            return true;
        }
        float seenPlain = -1.0f;
    } hooked;
    EXPECT_EQ(hooked.getParameterDisplay(kMix), "half");
    EXPECT_EQ(hooked.seenPlain, 50.0f);
    EXPECT_EQ(hooked.getParameterDisplay(kSpeed), "1/8D");
    EXPECT_EQ(hooked.seenPlain, 7.0f);
}

TEST(Resume, PreparesOnlyWhenUnpreparedAndAlwaysResets) {
    TestPlugin plugin;
    plugin.hostSampleRate = 48000.0;
    plugin.resume();
    // The second call finds the plugin prepared, so it resets again without preparing: one prepare
    // and two resets.
    plugin.resume();
    ASSERT_EQ(plugin.prepareCalls.size(), 1u);
    EXPECT_EQ(plugin.prepareCalls[0].sampleRate, 48000.0);
    EXPECT_EQ(plugin.prepareCalls[0].maxBlockSize, 128);
    EXPECT_EQ(plugin.resetCount, 2);
    EXPECT_TRUE(plugin.prepared);

    plugin.hostBlockSize = 512;
    // The new block size reaches prepare only because the flag is cleared here; with the flag
    // still set, resume would skip it and keep what was prepared for 128.
    plugin.prepared = false;
    plugin.resume();
    ASSERT_EQ(plugin.prepareCalls.size(), 2u);
    EXPECT_EQ(plugin.prepareCalls[1].maxBlockSize, 512);
    EXPECT_EQ(plugin.resetCount, 3);
}

TEST(Resume, EmptiesTheMidiQueue) {
    TestPlugin plugin;
    // Only the count is set, so resume has to empty the queue by the count alone, without any
    // events having been stored.
    plugin.midiQueueCount = 5;
    plugin.resume();
    EXPECT_EQ(plugin.midiQueueCount, 0);
}

TEST(Resume, ResetFollowsPrepare) {
    TestPlugin plugin;
    // Stays -1 if prepare never runs, so the expected 0 shows both that it ran and that no reset
    // came before it.
    int resetsBeforePrepare = -1;
    plugin.onPrepare = [&] { resetsBeforePrepare = plugin.resetCount; };
    plugin.resume();
    EXPECT_EQ(resetsBeforePrepare, 0);
    EXPECT_EQ(plugin.resetCount, 1);
}

TEST(BaseClassHooks, DefaultsDoNothing) {
    // Overrides process alone and leaves the other hooks to the base class, which the test plugin
    // replaces with recording ones.
    class Bare : public Plugin {
    public:
        Bare() : Plugin(test::testDescriptor()) {}
        void process(const ProcessContext&) override {}
    } bare;
    bare.addParameter(test::outputParameter());
    // Goes through the whole write path, including the base class's own notification hook, and
    // must still store the value.
    bare.setParameterNormalized(0, 0.25f);
    EXPECT_EQ(bare.getParameterNormalized(0), 0.25f);
    std::vector<uint8_t> extra;
    bare.writeExtraState(extra);
    EXPECT_TRUE(extra.empty());
    std::string text = "unchanged";
    // Besides declining, the default must leave the caller's text alone, since the caller goes on
    // to fill it itself.
    EXPECT_FALSE(bare.formatParameterDisplay(0, text, 1.0f));
    EXPECT_EQ(text, "unchanged");
    // Resume works with the default prepare and reset and still marks the plugin as prepared.
    bare.resume();
    EXPECT_TRUE(bare.prepared);
}

}  // namespace
}  // namespace vok
