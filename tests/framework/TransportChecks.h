// What the effect's process must see of the host's transport: nothing, everything a full
// record of 93.5 BPM at quarter 17.25 says, or only the sample position when no flag is set.
#pragma once

#include <gtest/gtest.h>

#include "framework/ProcessContext.h"

namespace vok::test {

inline void expectNoTimeInfo(const ProcessContext& c) {
    EXPECT_FALSE(c.hasTimeInfo);
    EXPECT_FALSE(c.transportPlaying);
    EXPECT_FALSE(c.transportRecording);
    EXPECT_FALSE(c.cycleActive);
    EXPECT_FALSE(c.tempoValid);
    EXPECT_FALSE(c.ppqPosValid);
    EXPECT_EQ(c.tempo, 120.0);
    EXPECT_EQ(c.ppqPos, 0.0);
    EXPECT_EQ(c.barStartPos, 0.0);
    EXPECT_EQ(c.cycleStartPos, 0.0);
    EXPECT_EQ(c.cycleEndPos, 0.0);
    EXPECT_EQ(c.samplePos, 0.0);
    EXPECT_EQ(c.timeSigNumerator, 4);
    EXPECT_EQ(c.timeSigDenominator, 4);
}

inline void expectFullTransport(const ProcessContext& c) {
    EXPECT_TRUE(c.hasTimeInfo);
    EXPECT_TRUE(c.transportPlaying);
    EXPECT_TRUE(c.transportRecording);
    EXPECT_TRUE(c.cycleActive);
    EXPECT_TRUE(c.tempoValid);
    EXPECT_TRUE(c.ppqPosValid);
    EXPECT_EQ(c.tempo, 93.5);
    EXPECT_EQ(c.ppqPos, 17.25);
    EXPECT_EQ(c.barStartPos, 16.0);
    EXPECT_EQ(c.cycleStartPos, 8.0);
    EXPECT_EQ(c.cycleEndPos, 24.0);
    EXPECT_EQ(c.samplePos, 1234.0);
    EXPECT_EQ(c.timeSigNumerator, 7);
    EXPECT_EQ(c.timeSigDenominator, 8);
}

inline void expectOnlyTheSamplePosition(const ProcessContext& c) {
    EXPECT_TRUE(c.hasTimeInfo);
    EXPECT_FALSE(c.transportPlaying);
    EXPECT_FALSE(c.transportRecording);
    EXPECT_FALSE(c.cycleActive);
    EXPECT_FALSE(c.tempoValid);
    EXPECT_FALSE(c.ppqPosValid);
    EXPECT_EQ(c.tempo, 120.0);
    EXPECT_EQ(c.ppqPos, 0.0);
    EXPECT_EQ(c.barStartPos, 0.0);
    EXPECT_EQ(c.cycleStartPos, 0.0);
    EXPECT_EQ(c.cycleEndPos, 0.0);
    EXPECT_EQ(c.samplePos, 1234.0) << "the sample position comes with every record";
    EXPECT_EQ(c.timeSigNumerator, 4);
    EXPECT_EQ(c.timeSigDenominator, 4);
}

}  // namespace vok::test
