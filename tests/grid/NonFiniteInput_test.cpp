// One infinite or NaN input sample, from a broken file or an upstream plug-in, is heard as
// silence at that one frame: it must not enter the delay lines, where the feedback would keep
// it and the output guard would then silence everything after it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/Vesperine.h"

namespace vok {
namespace {

constexpr int32_t kBlock = 256;
constexpr int32_t kBlocks = 12;

struct Setting {
    const char* name;
    bool link;  // all 16 cells in Link mode, else the one "Ping Pong" cell in Single mode
};

struct Spot {
    int32_t frame;  // within its block
    bool left;
    bool right;
};

struct Rendered {
    std::vector<float> left;
    std::vector<float> right;
};

// Clicks every 2000 frames over a quiet noise floor, so that echoes of the input follow the
// broken sample and the dry path continues after it.
Rendered input() {
    Rendered in{std::vector<float>(kBlock * kBlocks), std::vector<float>(kBlock * kBlocks)};
    uint32_t seed = 12345;
    for (size_t i = 0; i < in.left.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        const float noise = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
        const float click = i % 2000 == 0 ? 0.9f : 0.0f;
        in.left[i] = click + 0.01f * noise;
        in.right[i] = -click + 0.01f * noise;
    }
    return in;
}

Rendered render(const Setting& setting, Rendered in) {
    Vesperine plugin;
    plugin.hostSampleRate = 48000.0;
    plugin.resume();
    if (setting.link) {
        plugin.setParameterPlain(kModeParameter, 1.0f);
        for (int32_t k = 0; k < kCellCount; ++k) {
            plugin.setParameterPlain(kFirstAmountParameter + k, 25.0f);
        }
    } else {
        plugin.setParameterPlain(kEffectParameter, 1.0f);
        plugin.setParameterPlain(kMixParameter, 80.0f);
    }
    plugin.setParameterPlain(kSpeedParameter, 0.0f);  // 1/32: echoes within the render
    plugin.setParameterPlain(kFeedbackParameter, 70.0f);
    Rendered out{std::vector<float>(in.left.size()), std::vector<float>(in.left.size())};
    for (int32_t b = 0; b < kBlocks; ++b) {
        float* inputs[2] = {in.left.data() + b * kBlock, in.right.data() + b * kBlock};
        float* outputs[2] = {out.left.data() + b * kBlock, out.right.data() + b * kBlock};
        plugin.processBlock(inputs, outputs, kBlock, nullptr);
    }
    return out;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST(NonFiniteInput, IsHeardAsSilenceAtItsFrameAndNowhereElse) {
    const float values[] = {std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    const Setting settings[] = {{"Single, Ping Pong", false}, {"Link, 16 cells", true}};
    const Spot spots[] = {{0, true, false}, {kBlock / 2 + 3, false, true},
                          {kBlock - 1, true, true}, {kBlock / 2, true, true}};
    // The broken sample falls in the third block, after echoes have built up.
    const int32_t block = 2;

    for (const Setting& setting : settings) {
        for (const Spot& spot : spots) {
            Rendered zeroed = input();
            const size_t at = static_cast<size_t>(block * kBlock + spot.frame);
            if (spot.left) zeroed.left[at] = 0.0f;
            if (spot.right) zeroed.right[at] = 0.0f;
            const Rendered expected = render(setting, zeroed);
            // Without the mend everything after the broken sample is silent; the comparison
            // only shows that while there is sound to lose.
            float after = 0.0f;
            for (size_t i = at + 1; i < expected.left.size(); ++i) {
                after = std::fmax(after, std::fabs(expected.left[i]));
                after = std::fmax(after, std::fabs(expected.right[i]));
            }
            ASSERT_GT(after, 0.1f) << setting.name;

            for (float value : values) {
                SCOPED_TRACE(::testing::Message() << setting.name << ", frame " << spot.frame
                                                  << (spot.left ? " left" : "")
                                                  << (spot.right ? " right" : "") << ", " << value);
                Rendered broken = input();
                if (spot.left) broken.left[at] = value;
                if (spot.right) broken.right[at] = value;
                const Rendered out = render(setting, broken);
                for (size_t i = 0; i < out.left.size(); ++i) {
                    ASSERT_TRUE(std::isfinite(out.left[i]) && std::isfinite(out.right[i])) << i;
                }
                EXPECT_TRUE(sameBits(out.left, expected.left));
                EXPECT_TRUE(sameBits(out.right, expected.right));
            }
        }
    }
}

}  // namespace
}  // namespace vok
