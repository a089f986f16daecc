// The host's tempo reaches the echo times. A host like jalv sends time:Position only when the
// transport changes; between positions the instance's own clock runs on at the told tempo.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lv2/Renders.h"
#include "presets/FactoryBank.h"

namespace vok::test {
namespace {

constexpr size_t kFrames = 24576;
// A dotted eighth is three quarters of a beat.
constexpr double kDottedEighthAt96 = 22500;   // 60 / 96 * 0.75 * 48000
constexpr double kDottedEighthAt120 = 18000;  // 60 / 120 * 0.75 * 48000
constexpr double kSlack = 2;

// Where an echo of the click at frame 0 is loudest (the delay's low-pass spreads it over a
// few frames around its place, hence the two frames of slack).
long loudestEcho(const Stereo& s) {
    size_t loudest = 1;
    for (size_t i = 1; i < s.frames(); ++i) {
        if (std::fabs(s.left[i]) > std::fabs(s.left[loudest])) loudest = i;
    }
    return static_cast<long>(loudest);
}

int32_t programNamed(const std::string& name) {
    const std::vector<FactoryProgram> bank = makeFactoryBank();
    for (size_t i = 0; i < bank.size(); ++i) {
        if (bank[i].name == name) return static_cast<int32_t>(i);
    }
    ADD_FAILURE() << "no program " << name;
    return 0;
}

Stereo click() {
    Stereo s = silence(kFrames);
    s.left[0] = s.right[0] = 1.0f;
    return s;
}

TEST(Tempo, APositionToldOnceHoldsItsTempo) {
    const int32_t program = programNamed("Clean Dotted Eighth");
    const Stereo lv2 = renderLv2(program, click(), startedAt(96.0f));
    const Stereo vst96 = renderVst(program, click(), playingAt(96.0f));
    const Stereo vst120 = renderVst(program, click(), playingAt(120.0f));

    EXPECT_NEAR(loudestEcho(vst96), kDottedEighthAt96, kSlack);
    EXPECT_NEAR(loudestEcho(vst120), kDottedEighthAt120, kSlack);
    EXPECT_NEAR(loudestEcho(lv2), kDottedEighthAt96, kSlack);
    EXPECT_EQ(firstDifference(lv2, vst96), -1);
    EXPECT_NE(firstDifference(lv2, vst120), -1);
}

TEST(Tempo, WithoutPositionsTheClockRunsAt120) {
    const int32_t program = programNamed("Clean Dotted Eighth");
    const Stereo lv2 = renderLv2(program, click(), kNoHostTime);
    EXPECT_NEAR(loudestEcho(lv2), kDottedEighthAt120, kSlack);
}

// Spinning Echo's rotation follows the beat, so the place in the bar is heard.
TEST(Tempo, BarsAndBeatsNameTheSamePlace) {
    const int32_t program = programNamed("Spinning Echo");
    const Stereo input = makePlucks(kFrames);
    auto toldOnce = [&](auto tell) {
        return renderLv2(program, input, [&](TimeEvents& events, size_t offset) {
            if (offset == 0) tell(events);
        });
    };
    const Position place{0, 1.0f, 96.0f, 9.5};
    const Stereo inBeats = toldOnce([&](TimeEvents& e) { e.add(place); });
    const Stereo inBars = toldOnce([&](TimeEvents& e) { e.addInBars(place, 2, 1.5f, 4.0f); });
    const Stereo atStart = toldOnce([&](TimeEvents& e) { e.add({0, 1.0f, 96.0f, 0.0}); });
    EXPECT_EQ(firstDifference(inBars, inBeats), -1);
    EXPECT_NE(firstDifference(atStart, inBeats), -1) << "the place in the bar is not heard";
}

// A stopped transport (speed 0) leaves the beat where the host put it.
TEST(Tempo, AStoppedTransportIsNotFollowed) {
    const int32_t program = programNamed("Spinning Echo");
    const Stereo input = makePlucks(kFrames);
    const Stereo stopped = renderLv2(program, input, [](TimeEvents& events, size_t offset) {
        if (offset == 0) events.add({0, 0.0f, 120.0f, 9.5});
    });
    EXPECT_EQ(firstDifference(stopped, renderLv2(program, input, kNoHostTime)), -1);
}

}  // namespace
}  // namespace vok::test
