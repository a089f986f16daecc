// Once instantiated and activated, run allocates and frees nothing, whatever the block size,
// the time events and the control values. The test program counts the C allocator's and the
// page mapping calls, which every C++ allocation and every buffer of the effect ends in.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "framework/CountingAllocator.h"
#include "lv2/Lv2Rig.h"
#include "lv2/Renders.h"

namespace vok::test {
namespace {

constexpr uint32_t kRunSizes[] = {1, 64, 4096, 7, 4096, 64, 1};

TEST(RunAllocation, RunsWithTimeEventsAndControlChangesAllocateNothing) {
    Lv2Rig rig(kSampleRate);
    Stereo in = makePlucks(4096), out = silence(4096);
    rig.connectAudio(in.left.data(), in.right.data(), out.left.data(), out.right.data());
    rig.connectTime();
    rig.activate();

    CountedRegion region;
    double beat = 0.0;
    for (int pass = 0; pass < 3; ++pass) {
        for (const uint32_t frames : kRunSizes) {
            rig.time.clear();
            rig.time.add({0, 1.0f, 90.0f + 10.0f * pass, beat});
            rig.time.add({frames / 2, 1.0f, 140.0f, beat + 0.5});
            // Link mode with every cell sounding, a new division and feedback at each run.
            rig.controls[2] = static_cast<float>(pass % 2);
            for (uint32_t k = 4; k < 20; ++k) rig.controls[k] = 10.0f * pass + static_cast<float>(k);
            rig.controls[20] = static_cast<float>(frames % 12);
            rig.controls[21] = 30.0f + static_cast<float>(frames % 60);
            rig.run(frames);
            beat += 1.0;
        }
    }
    EXPECT_EQ(region.calls(), 0);
    EXPECT_TRUE(allFinite(out));
}

TEST(RunAllocation, ActivatingAgainAllocatesNothing) {
    Lv2Rig rig(kSampleRate);
    Stereo in = makePlucks(512), out = silence(512);
    rig.connectAudio(in.left.data(), in.right.data(), out.left.data(), out.right.data());
    rig.activate();
    rig.run(512);
    CountedRegion region;
    rig.activate();
    rig.run(512);
    EXPECT_EQ(region.calls(), 0);
}

// The count itself works: an instance's buffers are allocated when it is made.
TEST(RunAllocation, InstantiatingIsCounted) {
    CountedRegion region;
    Lv2Rig rig(kSampleRate);
    EXPECT_GT(region.calls(), 0);
}

}  // namespace
}  // namespace vok::test
