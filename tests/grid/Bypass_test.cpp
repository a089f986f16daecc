// Bypass with trails: switched on, the input passes untouched while the echoes already in the
// cells ring out as if the input had fallen silent; once the last of them has ended the cells
// are skipped; switched off, the cells take the input again. The change-over is a 25 ms ramp
// both ways, and neither a reset nor a program change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/Vesperine.h"

namespace vok {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = 48000.0;
constexpr int32_t kRampFrames = 1200;  // the grid's amount ramp: a full swing in 25 ms
constexpr int32_t kSubBlock = 64;
constexpr int32_t kEchoFrames = 3000;  // 1/32 at 120 BPM

struct Setting {
    const char* name;
    bool link;  // all 16 cells in Link mode at 25 %, else the one "Ping Pong" cell in Single mode
    float feedback;
};

const Setting kSingle{"Single, Ping Pong", false, 70.0f};
const Setting kSingleShort{"Single, Ping Pong, feedback 0", false, 0.0f};
const Setting kLink{"Link, 16 cells", true, 50.0f};
const Setting kLinkShort{"Link, 16 cells, feedback 0", true, 0.0f};

struct Stereo {
    std::vector<float> left, right;
};

// A counting engine: how often the cells were run.
class CountingEngine : public Vesperine {
public:
    void processCell(int32_t cell, float* left, float* right, const float* ramp,
                     int32_t frames) override {
        ++cellCalls;
        Vesperine::processCell(cell, left, right, ramp, frames);
    }
    int64_t cellCalls = 0;
};

// Started (reset) with its settings made, so that its cells are designed for them as a cell
// that a bypass lets fall asleep is designed again when it wakes.
void configure(Vesperine& plugin, const Setting& setting) {
    plugin.hostSampleRate = kRate;
    if (setting.link) {
        plugin.setParameterPlain(kModeParameter, 1.0f);
        for (int32_t k = 0; k < kCellCount; ++k)
            plugin.setParameterPlain(kFirstAmountParameter + k, 25.0f);
    } else {
        plugin.setParameterPlain(kEffectParameter, 1.0f);
        plugin.setParameterPlain(kMixParameter, 80.0f);
    }
    plugin.setParameterPlain(kSpeedParameter, 0.0f);  // 1/32: echoes within the render
    plugin.setParameterPlain(kFeedbackParameter, setting.feedback);
    plugin.resume();
}

// A sine, different in each channel, with clicks every 4000 frames where asked for.
Stereo music(size_t frames, bool clicks = true) {
    Stereo in{std::vector<float>(frames), std::vector<float>(frames)};
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const float click = clicks && i % 4000 == 0 ? 0.6f : 0.0f;
        in.left[i] = click + 0.2f * static_cast<float>(std::sin(2.0 * kPi * 220.0 * t));
        in.right[i] = -click + 0.2f * static_cast<float>(std::sin(2.0 * kPi * 330.0 * t));
    }
    return in;
}

// The bypass balance `frame` frames after the switch on a sub-block boundary: the step of
// each 64-frame sub-block limited to 64 / 1200, a straight line within it.
double balanceAt(size_t frame) {
    const size_t j = frame / kSubBlock;
    const double before = std::min(1.0, static_cast<double>(j * kSubBlock) / kRampFrames);
    const double after = std::min(1.0, static_cast<double>((j + 1) * kSubBlock) / kRampFrames);
    return before + (after - before) * static_cast<double>(frame % kSubBlock + 1) / kSubBlock;
}

// Renders `in` in blocks of `block` frames; bypassed(frame) says the switch for the block that
// starts at that frame.
template <class Switch>
Stereo render(Vesperine& plugin, Stereo in, int32_t block, Switch bypassed) {
    const size_t frames = in.left.size();
    Stereo out{std::vector<float>(frames), std::vector<float>(frames)};
    for (size_t at = 0; at < frames; at += static_cast<size_t>(block)) {
        const int32_t n = static_cast<int32_t>(std::min(frames - at, static_cast<size_t>(block)));
        plugin.setBypassed(bypassed(at));
        float* inputs[2] = {in.left.data() + at, in.right.data() + at};
        float* outputs[2] = {out.left.data() + at, out.right.data() + at};
        plugin.processBlock(inputs, outputs, n, nullptr);
    }
    return out;
}

template <class Switch>
Stereo render(const Setting& setting, const Stereo& in, int32_t block, Switch bypassed) {
    Vesperine plugin;
    configure(plugin, setting);
    return render(plugin, in, block, bypassed);
}

Stereo renderPlain(const Setting& setting, const Stereo& in) {
    return render(setting, in, 64, [](size_t) { return false; });
}

float largestStep(const std::vector<float>& x, size_t from, size_t to) {
    float step = 0.0f;
    for (size_t i = from + 1; i < to; ++i) step = std::max(step, std::fabs(x[i] - x[i - 1]));
    return step;
}

float largest(const std::vector<float>& x, size_t from, size_t to) {
    float peak = 0.0f;
    for (size_t i = from; i < to; ++i) peak = std::max(peak, std::fabs(x[i]));
    return peak;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b, size_t from, size_t to) {
    return std::memcmp(a.data() + from, b.data() + from, (to - from) * sizeof(float)) == 0;
}

// After the ramp the output is the input plus the free decay of what the cells held: a render
// without bypass of the same input faded out over the same ramp (the fade computed here) gives
// that decay, to the rounding of the fade.
TEST(Bypass, OnWhileEchoesRingLetsThemDecayAsIfTheInputFellSilent) {
    for (const Setting& setting : {kSingle, kLink}) {
        SCOPED_TRACE(setting.name);
        const size_t on = 64 * 150;  // on a sub-block boundary, with echoes built up
        const size_t frames = on + 30000;
        const Stereo in = music(frames);
        const Stereo out = render(setting, in, 64, [&](size_t at) { return at >= on; });

        Stereo faded = in;
        for (size_t i = on; i < frames; ++i) {
            const float left = static_cast<float>(1.0 - balanceAt(i - on));
            faded.left[i] = in.left[i] * left;
            faded.right[i] = in.right[i] * left;
        }
        const Stereo decay = renderPlain(setting, faded);
        const Stereo cut = [&] {
            Stereo c = in;
            std::fill(c.left.begin() + on, c.left.end(), 0.0f);
            std::fill(c.right.begin() + on, c.right.end(), 0.0f);
            return renderPlain(setting, c);
        }();

        const size_t after = on + kRampFrames + kSubBlock;
        float error = 0.0f, fromCut = 0.0f;
        for (size_t i = after; i < frames; ++i) {
            error = std::max(error, std::fabs((out.left[i] - in.left[i]) - decay.left[i]));
            error = std::max(error, std::fabs((out.right[i] - in.right[i]) - decay.right[i]));
            fromCut = std::max(fromCut, std::fabs((out.left[i] - in.left[i]) - cut.left[i]));
        }
        EXPECT_LT(error, 2e-5f);
        // The echoes are there to be compared, and a hard cut of the input is not what rings.
        EXPECT_GT(largest(decay.left, after + kEchoFrames, frames), 0.05f);
        EXPECT_GT(fromCut, 1e-3f);
        // Before the switch, the samples of the plug-in without bypass.
        EXPECT_TRUE(sameBits(out.left, decay.left, 0, on));
        EXPECT_TRUE(sameBits(out.right, decay.right, 0, on));
    }
}

// Switched off again, the cells take the input from the ramp on: once the old echoes have
// gone and the new ones are established, the samples are those of a plug-in never bypassed
// (or, where the cells slept, of one reset at the switch: sleeping cells are reset cells).
// A change-over mixes the input and the processed signal, so no step across it is larger than
// their largest steps together; a click would be many times that.
TEST(Bypass, OffAgainEchoesTheNewInputWithoutAClick) {
    struct Case {
        Setting setting;
        size_t off;  // frame of the switch back; on at 64 * 150
        size_t settle;
        bool slept;
    };
    const Case cases[] = {
        {kSingle, 64 * 300, 140000, false},      // while the echoes ring
        {kSingleShort, 64 * 700, 20000, true},   // after the tails ended
        {kLinkShort, 64 * 300, 110000, false},   // 16 cells in series, while they ring
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.setting.name << ", off at " << c.off);
        const size_t on = 64 * 150;
        const size_t frames = c.off + c.settle;
        const Stereo in = music(frames, false);
        const Stereo out =
            render(c.setting, in, 64, [&](size_t at) { return at >= on && at < c.off; });
        const Stereo plain = renderPlain(c.setting, in);
        Vesperine resetAtSwitch;
        configure(resetAtSwitch, c.setting);
        const Stereo fresh = render(resetAtSwitch, in, 64, [&](size_t at) {
            if (at == c.off) resetAtSwitch.resetRequested = true;
            return false;
        });
        const Stereo& expected = c.slept ? fresh : plain;

        const float own = largestStep(in.left, 0, frames) + largestStep(plain.left, 0, frames);
        for (size_t at : {on, c.off}) {
            EXPECT_LE(largestStep(out.left, at - 64, at + 2 * kRampFrames), own) << at;
        }
        const size_t tail = frames - 8000;
        float error = 0.0f;
        for (size_t i = tail; i < frames; ++i) {
            error = std::max(error, std::fabs(out.left[i] - expected.left[i]));
            error = std::max(error, std::fabs(out.right[i] - expected.right[i]));
        }
        EXPECT_LT(error, 1e-4f);
        EXPECT_GT(largest(plain.left, tail, frames), 0.05f);
    }
}

// A host that switches at every block of odd length: the balance never settles, nothing
// jumps, and once the switching stops the plug-in goes on as one never bypassed, with its
// parameters and state chunk untouched.
TEST(Bypass, ToggledEveryBlockNeitherClicksNorChangesTheState) {
    for (const Setting& setting : {kSingleShort, kLinkShort}) {
        SCOPED_TRACE(setting.name);
        const int32_t block = 37;
        const size_t stop = 37 * 400;
        const size_t frames = stop + 110000;
        const Stereo in = music(frames, false);
        Vesperine toggled, plain;
        configure(toggled, setting);
        configure(plain, setting);
        const Stereo out = render(toggled, in, block,
                                  [&](size_t at) { return at < stop && (at / block) % 2 == 1; });
        const Stereo reference = render(plain, in, block, [](size_t) { return false; });

        const float own = largestStep(in.left, 0, frames) + largestStep(reference.left, 0, frames);
        EXPECT_LE(largestStep(out.left, 0, frames), own);
        for (int32_t p = 0; p < toggled.parameterCount(); ++p)
            EXPECT_EQ(toggled.plainValue(p), plain.plainValue(p)) << p;
        EXPECT_EQ(toggled.getStateChunk(), plain.getStateChunk());
        float error = 0.0f;
        for (size_t i = frames - 8000; i < frames; ++i)
            error = std::max(error, std::fabs(out.left[i] - reference.left[i]));
        EXPECT_LT(error, 1e-4f);
    }
}

// Once every tail has ended the output is the input to the bit, whatever it holds (the host's
// own samples, -0 and a NaN included), in place or not and in any block size, and the cells
// are no longer run. A plug-in bypassed from its first block passes its input from the start.
TEST(Bypass, AfterTheTailsEndedOutputIsTheInputAndTheCellsSleep) {
    struct Case {
        Setting setting;
        size_t on;      // first bypassed frame
        size_t asleep;  // by then every tail has ended
        int32_t block;
        bool inPlace;
    };
    const Case cases[] = {
        {kSingleShort, 64 * 50, 64 * 50 + 20000, 64, false},
        {kSingleShort, 64 * 50, 64 * 50 + 20000, 1000, true},
        {kLinkShort, 64 * 50, 64 * 50 + 275000, 173, false},
        {kLink, 0, 0, 64, false},
        {kSingle, 0, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.setting.name << ", on at " << c.on << ", blocks of "
                                          << c.block << (c.inPlace ? ", in place" : ""));
        const size_t frames = c.asleep + 20000;
        Stereo in = music(frames);
        in.left[c.asleep + 5001] = -0.0f;
        in.right[c.asleep + 7003] = std::numeric_limits<float>::quiet_NaN();
        CountingEngine plugin;
        // Switched before the host starts it, the plug-in starts bypassed.
        if (c.on == 0) plugin.setBypassed(true);
        configure(plugin, c.setting);
        const auto bypassed = [&](size_t at) { return at >= c.on; };
        Stereo out;
        int64_t callsWhenAsleep = 0;
        if (c.inPlace) {
            out = in;
            for (size_t at = 0; at < frames; at += static_cast<size_t>(c.block)) {
                const int32_t n = static_cast<int32_t>(std::min(frames - at, size_t(c.block)));
                if (at <= c.asleep) callsWhenAsleep = plugin.cellCalls;
                plugin.setBypassed(bypassed(at));
                float* buffers[2] = {out.left.data() + at, out.right.data() + at};
                plugin.processBlock(buffers, buffers, n, nullptr);
            }
        } else {
            out = render(plugin, in, c.block, [&](size_t at) {
                if (at <= c.asleep) callsWhenAsleep = plugin.cellCalls;
                return bypassed(at);
            });
        }
        const size_t from = c.asleep + static_cast<size_t>(c.block);
        EXPECT_TRUE(sameBits(out.left, in.left, from, frames));
        EXPECT_TRUE(sameBits(out.right, in.right, from, frames));
        EXPECT_EQ(plugin.cellCalls, callsWhenAsleep);
    }
}

}  // namespace
}  // namespace vok
