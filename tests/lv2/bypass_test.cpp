// The `enabled` port is the core's bypass: 0 bypasses with trails, any other number
// processes, NaN keeps the switch, and an unconnected port leaves the plug-in processing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "engine/Vesperine.h"
#include "lv2/Renders.h"
#include "presets/FactoryBank.h"

namespace vok::test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr int32_t kProgram = 20;  // "Hyperpop Vox Throw": several cells in Link mode

// The port's value for the block starting at a frame, and whether the core is then bypassed.
struct Schedule {
    const char* what;
    bool connected;
    std::function<float(size_t)> port;
    std::function<bool(size_t)> bypassed;
};

// The host's block `b`, starting at `offset`, cut at the end of the render.
uint32_t blockAt(size_t b, size_t offset, size_t frames) {
    return static_cast<uint32_t>(std::min<size_t>(blockSize(b), frames - offset));
}

// The core driven as the door drives it: the program's values, a reset at the first block.
Stereo renderCore(const Stereo& input, const std::function<bool(size_t)>& bypassed) {
    Vesperine core;
    core.hostSampleRate = kSampleRate;
    core.resume();
    const std::vector<FactoryProgram> bank = makeFactoryBank();
    const auto& values = bank.at(kProgram).values;
    for (size_t i = 0; i < values.size(); ++i)
        core.setParameterPlain(static_cast<int32_t>(i), values[i]);
    core.resetRequested = true;
    Stereo in = input, out = silence(input.frames());
    size_t offset = 0;
    for (size_t b = 0; offset < in.frames(); ++b) {
        const uint32_t n = blockAt(b, offset, in.frames());
        core.setBypassed(bypassed(offset));
        float* inputs[2] = {in.left.data() + offset, in.right.data() + offset};
        float* outputs[2] = {out.left.data() + offset, out.right.data() + offset};
        core.processBlock(inputs, outputs, static_cast<int32_t>(n), nullptr);
        offset += n;
    }
    return out;
}

Stereo renderDoor(const Stereo& input, const Schedule& schedule) {
    Lv2Rig rig(kSampleRate);
    rig.setProgram(kProgram);
    float enabled = schedule.port(0);
    if (schedule.connected) rig.connect(lv2::kEnabledPort, &enabled);
    Stereo in = input, out = silence(input.frames());
    rig.activate();
    size_t offset = 0;
    for (size_t b = 0; offset < in.frames(); ++b) {
        const uint32_t n = blockAt(b, offset, in.frames());
        enabled = schedule.port(offset);
        rig.connectAudio(in.left.data() + offset, in.right.data() + offset,
                         out.left.data() + offset, out.right.data() + offset);
        rig.run(n);
        offset += n;
    }
    return out;
}

TEST(Lv2Bypass, EnabledPortSwitchesTheCoresBypass) {
    const size_t on = 20000, off = 60000;
    const auto between = [=](size_t at) { return at >= on && at < off; };
    // NaN from the first block on, then 0 for 3000 frames, NaN again, and 1.
    const auto nanBetween = [=](size_t at) {
        if (at == 0) return 1.0f;
        if (at < on || (at >= on + 3000 && at < off)) return kNaN;
        return at < off ? 0.0f : 1.0f;
    };
    const auto halfAndMinusOne = [=](size_t at) {
        return between(at) ? 0.0f : at < on ? 0.5f : -1.0f;
    };
    const Schedule schedules[] = {
        {"unconnected", false, [](size_t) { return 0.0f; }, [](size_t) { return false; }},
        {"0 between, else 1", true, [=](size_t at) { return between(at) ? 0.0f : 1.0f; }, between},
        {"0.5 and -1 process too", true, halfAndMinusOne, between},
        {"NaN keeps the switch", true, nanBetween, between},
        {"-0 bypasses", true, [=](size_t at) { return between(at) ? -0.0f : 1.0f; }, between},
    };
    const Stereo input = makePlucks(90000);
    for (const Schedule& schedule : schedules) {
        SCOPED_TRACE(schedule.what);
        const Stereo door = renderDoor(input, schedule);
        EXPECT_EQ(firstDifference(door, renderCore(input, schedule.bypassed)), -1);
    }
    // The switch is heard: the plucks' echoes ring into the bypass and the output ends as the
    // input, which a processing plug-in's would not.
    const Stereo bypassed = renderDoor(input, schedules[1]);
    const Stereo processing = renderDoor(input, schedules[0]);
    EXPECT_NE(firstDifference(bypassed, processing), -1);
    EXPECT_GE(firstDifference(bypassed, processing), static_cast<long>(on));
}

// Activated with the switch at 0, the plug-in passes its input from the first frame, in place
// as well.
TEST(Lv2Bypass, ActivatedBypassedPassesTheInputToTheBit) {
    for (bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "separate buffers");
        Lv2Rig rig(kSampleRate);
        rig.setProgram(kProgram);
        float enabled = 0.0f;
        rig.connect(lv2::kEnabledPort, &enabled);
        const Stereo input = makePlucks(30000);
        Stereo in = input, out = silence(input.frames());
        Stereo& written = inPlace ? in : out;
        rig.activate();
        size_t offset = 0;
        for (size_t b = 0; offset < in.frames(); ++b) {
            const uint32_t n = blockAt(b, offset, in.frames());
            rig.connectAudio(in.left.data() + offset, in.right.data() + offset,
                             written.left.data() + offset, written.right.data() + offset);
            rig.run(n);
            offset += n;
        }
        EXPECT_EQ(firstDifference(written, input), -1);
    }
}

}  // namespace
}  // namespace vok::test
