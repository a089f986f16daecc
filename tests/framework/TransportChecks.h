// What the effect's process must see of the host's transport: nothing, everything a full
// record of 93.5 BPM at quarter 17.25 says, or only the sample position when no flag is set.
#pragma once

#include <gtest/gtest.h>

#include "framework/ProcessContext.h"

namespace vok::test {

inline void expectTimeFields(const ProcessContext& c, const ProcessContext& expected) {
    EXPECT_EQ(c.hasTimeInfo, expected.hasTimeInfo);
    EXPECT_EQ(c.transportPlaying, expected.transportPlaying);
    EXPECT_EQ(c.transportRecording, expected.transportRecording);
    EXPECT_EQ(c.cycleActive, expected.cycleActive);
    EXPECT_EQ(c.tempoValid, expected.tempoValid);
    EXPECT_EQ(c.ppqPosValid, expected.ppqPosValid);
    EXPECT_EQ(c.tempo, expected.tempo);
    EXPECT_EQ(c.ppqPos, expected.ppqPos);
    EXPECT_EQ(c.barStartPos, expected.barStartPos);
    EXPECT_EQ(c.cycleStartPos, expected.cycleStartPos);
    EXPECT_EQ(c.cycleEndPos, expected.cycleEndPos);
    EXPECT_EQ(c.samplePos, expected.samplePos);
    EXPECT_EQ(c.timeSigNumerator, expected.timeSigNumerator);
    EXPECT_EQ(c.timeSigDenominator, expected.timeSigDenominator);
}

// A context's defaults are those of a block without time information.
inline void expectNoTimeInfo(const ProcessContext& c) { expectTimeFields(c, ProcessContext()); }

inline void expectFullTransport(const ProcessContext& c) {
    ProcessContext full;
    full.hasTimeInfo = full.transportPlaying = full.transportRecording = true;
    full.cycleActive = full.tempoValid = full.ppqPosValid = true;
    full.tempo = 93.5;
    full.ppqPos = 17.25;
    full.barStartPos = 16.0;
    full.cycleStartPos = 8.0;
    full.cycleEndPos = 24.0;
    full.samplePos = 1234.0;
    full.timeSigNumerator = 7;
    full.timeSigDenominator = 8;
    expectTimeFields(c, full);
}

// The sample position comes with every record, flags or not.
inline void expectOnlyTheSamplePosition(const ProcessContext& c) {
    ProcessContext expected;
    expected.hasTimeInfo = true;
    expected.samplePos = 1234.0;
    expectTimeFields(c, expected);
}

}  // namespace vok::test
