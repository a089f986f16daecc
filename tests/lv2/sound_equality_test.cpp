// Both builds sound the same: every factory program, chosen as each format's host chooses it,
// renders the same input in the same varied blocks bit for bit alike, with the transport told
// at every block and with no time at all.
#include <gtest/gtest.h>

#include <string>

#include "lv2/Renders.h"
#include "presets/FactoryBank.h"
#include "presets/ProgramTestName.h"

namespace vok::test {
namespace {

// Short enough for the ARM builds under emulation, long enough for the echoes of every
// division at 200 BPM (a half note is 28800 frames).
constexpr size_t kFrames = 32768;
constexpr float kTempo = 200.0f;

const Stereo& input() {
    static const Stereo plucks = makePlucks(kFrames);
    return plucks;
}

class SoundEquality : public ::testing::TestWithParam<int32_t> {};

TEST_P(SoundEquality, WithTheTransportPlaying) {
    const Stereo vst = renderVst(GetParam(), input(), playingAt(kTempo));
    const Stereo lv2 = renderLv2(GetParam(), input(), playingAt(kTempo));
    EXPECT_GT(firstAbove(vst, 0, 0.01f), -1) << "the render is silent";
    EXPECT_EQ(firstDifference(vst, lv2), -1);
}

TEST_P(SoundEquality, WithoutHostTime) {
    const Stereo vst = renderVst(GetParam(), input(), kNoHostTime);
    const Stereo lv2 = renderLv2(GetParam(), input(), kNoHostTime);
    EXPECT_EQ(firstDifference(vst, lv2), -1);
}

INSTANTIATE_TEST_SUITE_P(EveryFactoryProgram, SoundEquality,
                         ::testing::Range(0, static_cast<int32_t>(makeFactoryBank().size())),
                         programTestName);

}  // namespace
}  // namespace vok::test
