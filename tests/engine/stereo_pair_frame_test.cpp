// The stereo-pair frame (two channels as the lanes of one vector, reads and
// wet stages in passes of their own) against the scalar frame.
#include <gtest/gtest.h>

#include "engine/FrameComparison.h"

namespace vok::test {
namespace {

// Echo times of some hundred frames: every call's reads lie before its writes.
TEST(StereoPairFrame, SameSamplesAndStateWithLongDelays) {
    for (Lines lines : kAllLines)
        compareAllVoicings<PairFrame>(2400.0f, kQuarter, kSixteenth, lines);
}

// 32 to 64 frames (a thirty-second at 256 and 512 frames per beat): reads
// reach into what the same call writes, so each frame reads in turn.
TEST(StereoPairFrame, SameSamplesAndStateWithShortestDelays) {
    for (Lines lines : kAllLines)
        compareAllVoicings<PairFrame>(256.0f, kThirtySecond, kSixteenth, lines);
}

}  // namespace
}  // namespace vok::test
