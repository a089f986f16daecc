// What a careless or hostile host may write or leave out: NaN and out-of-range control
// values, choices between two indices, empty runs, audio ports not connected yet, shared
// buffers and broken input samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <memory>

#include "engine/Vesperine.h"
#include "lv2/Instance.h"
#include "lv2/Renders.h"

namespace vok::test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kRoundTrip = 1e-5f;

struct PortCase {
    const char* what;
    uint32_t port;
    float before, written, heard;
};

// Ports 0 to 21 are the parameters in order: output, effect, mode, mix, amt1..amt16, speed,
// feedback.
const PortCase kPortCases[] = {
    {"NaN keeps a level", 0, -6.0f, kNaN, -6.0f},
    {"NaN keeps a percentage", 3, 30.0f, kNaN, 30.0f},
    {"NaN keeps a choice", 1, 5.0f, kNaN, 5.0f},
    {"NaN keeps the speed", 20, 3.0f, kNaN, 3.0f},
    {"+inf is the loudest output", 0, 0.0f, kInf, 12.0f},
    {"-inf is the quietest output", 0, 0.0f, -kInf, -24.0f},
    {"1e9 is the whole mix", 3, 50.0f, 1e9f, 100.0f},
    {"-1e9 is no feedback", 21, 45.0f, -1e9f, 0.0f},
    {"+inf is a whole amount", 10, 0.0f, kInf, 100.0f},
    {"effect 2.4 is 2", 1, 0.0f, 2.4f, 2.0f},
    {"effect 2.6 is 3", 1, 0.0f, 2.6f, 3.0f},
    {"effect -1 is the first", 1, 4.0f, -1.0f, 0.0f},
    {"effect 99 is the last", 1, 0.0f, 99.0f, 15.0f},
    {"effect -inf is the first", 1, 4.0f, -kInf, 0.0f},
    {"mode 0.6 is Link", 2, 0.0f, 0.6f, 1.0f},
    {"mode -1 is Single", 2, 1.0f, -1.0f, 0.0f},
    {"mode 99 is Link", 2, 0.0f, 99.0f, 1.0f},
    {"speed 2.4 is 2", 20, 7.0f, 2.4f, 2.0f},
    {"speed 2.6 is 3", 20, 7.0f, 2.6f, 3.0f},
    {"speed -1 is the first", 20, 7.0f, -1.0f, 0.0f},
    {"speed 99 is the last", 20, 7.0f, 99.0f, 11.0f},
    {"speed +inf is the last", 20, 7.0f, kInf, 11.0f},
};

// The parameter a control port's value reaches, read from the plug-in object itself (a
// value passes through its normalized form, which leaves a little rounding).
TEST(HostValues, ControlPortsAreLimitedToWhatTheParameterCanBe) {
    for (const PortCase& c : kPortCases) {
        SCOPED_TRACE(c.what);
        UridMap uris;
        auto owned = std::make_unique<Vesperine>();
        const Plugin& plugin = *owned;
        lv2::Instance instance(std::move(owned), kSampleRate, uris.features());
        float value = c.before;
        instance.connect(c.port, &value);
        instance.activate();
        instance.run(1);
        ASSERT_NEAR(plugin.plainValue(static_cast<int32_t>(c.port)), c.before, kRoundTrip);
        value = c.written;
        instance.run(1);
        EXPECT_NEAR(plugin.plainValue(static_cast<int32_t>(c.port)), c.heard, kRoundTrip);
    }
}

// A fixture with an activated instance of Wide Ping Pong and plucks to play.
class HostBuffers : public ::testing::Test {
protected:
    static constexpr size_t kFrames = 8192;
    static constexpr int32_t kProgram = 2;

    void SetUp() override {
        rig.setProgram(kProgram);
        rig.activate();
    }

    Stereo reference() { return renderLv2(kProgram, input, kNoHostTime); }

    Lv2Rig rig{kSampleRate};
    const Stereo input = makePlucks(kFrames);
};

TEST_F(HostBuffers, AnEmptyRunWritesNothing) {
    Stereo in = input, out = silence(64);
    std::fill(out.left.begin(), out.left.end(), 7.0f);
    std::fill(out.right.begin(), out.right.end(), 7.0f);
    rig.connectAudio(in.left.data(), in.right.data(), out.left.data(), out.right.data());
    rig.connectTime();
    rig.time.add({0, 1.0f, 96.0f, 0.0});
    rig.run(0);
    for (size_t i = 0; i < out.frames(); ++i) {
        ASSERT_EQ(out.left[i], 7.0f);
        ASSERT_EQ(out.right[i], 7.0f);
    }
}

// Hosts may run before connecting every audio port; the outputs they connected stay silent,
// and once all are connected the instance plays as one that was never run before.
TEST_F(HostBuffers, PortsConnectedLateStartFromTheBeginning) {
    rig.run(256);
    Stereo early = silence(256);
    std::fill(early.left.begin(), early.left.end(), 7.0f);
    std::fill(early.right.begin(), early.right.end(), 7.0f);
    rig.connect(lv2::kAudioOutLeft, early.left.data());
    rig.run(256);
    rig.connect(lv2::kAudioOutRight, early.right.data());
    rig.connect(lv2::kAudioInLeft, early.left.data());
    rig.run(256);
    EXPECT_EQ(firstAbove(early, 0, 0.0f), -1) << "an output is not silent";

    Stereo in = input, out = silence(kFrames);
    runBlocks(rig, in, out);
    EXPECT_EQ(firstDifference(out, reference()), -1);
}

TEST_F(HostBuffers, InPlaceEqualsSeparateBuffers) {
    Stereo shared = input;
    runBlocks(rig, shared, shared);
    EXPECT_EQ(firstDifference(shared, reference()), -1);
}

TEST_F(HostBuffers, ABrokenInputSampleIsSilence) {
    Stereo broken = input, zeroed = input;
    const size_t at[] = {100, 2000, 2001, 4500};
    const float bad[] = {kNaN, kInf, -kInf, -kNaN};
    for (size_t k = 0; k < std::size(at); ++k) {
        (k % 2 ? broken.right : broken.left)[at[k]] = bad[k];
        (k % 2 ? zeroed.right : zeroed.left)[at[k]] = 0.0f;
    }
    const Stereo heard = renderLv2(kProgram, broken, kNoHostTime);
    EXPECT_TRUE(allFinite(heard));
    EXPECT_EQ(firstDifference(heard, renderLv2(kProgram, zeroed, kNoHostTime)), -1);
}

}  // namespace
}  // namespace vok::test
