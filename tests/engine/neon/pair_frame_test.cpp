// The 32-bit ARM library's NEON build: the stereo-pair frame over NEON lanes
// against the scalar frame of the baseline build. Skipped on a processor
// without NEON, which never runs that build.
#include <gtest/gtest.h>

#include "engine/FrameComparison.h"
#include "engine/lanes/CpuFeatures.h"
#include "engine/neon/NeonPasses.h"

namespace vok::test {
namespace {

using NeonFrame = PairFrameOf<NeonPair>;

TEST(NeonPairFrame, SameSamplesAndStateWithLongDelays) {
    if (!processorHasNeon()) GTEST_SKIP() << "no NEON on this processor";
    for (Lines lines : kAllLines)
        compareAllVoicings<NeonFrame>(2400.0f, kQuarter, kSixteenth, lines);
}

TEST(NeonPairFrame, SameSamplesAndStateWithShortestDelays) {
    if (!processorHasNeon()) GTEST_SKIP() << "no NEON on this processor";
    for (Lines lines : kAllLines)
        compareAllVoicings<NeonFrame>(256.0f, kThirtySecond, kSixteenth, lines);
}

// An instance takes the NEON build where the processor has NEON, and gives
// the samples of the baseline build (an instance told to take it) through
// every voicing at once, with the tail after the input stops.
TEST(NeonPairFrame, InstanceTakesTheNeonBuildWithTheSameSamples) {
    if (!processorHasNeon()) GTEST_SKIP() << "no NEON on this processor";
    Vesperine neon, baseline;
    EXPECT_TRUE(neon.neonCells);
    baseline.neonCells = false;
    std::vector<float> outputs[2];
    for (Vesperine* engine : {&neon, &baseline}) {
        engine->hostSampleRate = 48000.0;
        engine->resume();
        engine->setParameterPlain(kModeParameter, 1.0f);
        for (int32_t k = 0; k < kCellCount; ++k)
            engine->setParameterPlain(kFirstAmountParameter + k, 100.0f);
        engine->setParameterPlain(kFeedbackParameter, 80.0f);
        const std::vector<float> inL = noise(48000, 0.8f, 3u), inR = noise(48000, 0.8f, 4u);
        std::vector<float>& out = outputs[engine == &neon ? 0 : 1];
        float l[512], r[512], ol[512], orr[512];
        for (size_t at = 0; at < 3 * inL.size(); at += 512) {
            for (size_t i = 0; i < 512; ++i) {
                const bool sounding = at + i < inL.size();
                l[i] = sounding ? inL[at + i] : 0.0f;
                r[i] = sounding ? inR[at + i] : 0.0f;
            }
            float* in[2] = {l, r};
            float* o[2] = {ol, orr};
            engine->processBlock(in, o, 512, nullptr);
            out.insert(out.end(), ol, ol + 512);
            out.insert(out.end(), orr, orr + 512);
        }
    }
    ASSERT_EQ(outputs[0].size(), outputs[1].size());
    EXPECT_TRUE(sameBits(outputs[0].data(), outputs[1].data(), outputs[0].size()));
}

}  // namespace
}  // namespace vok::test
