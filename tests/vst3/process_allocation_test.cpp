// The VST 3 build's process allocates nothing: blocks of every size with changes inside them,
// a program change with its output changes, with and without a process context, and blocks of
// no frames.
#include <gtest/gtest.h>

#include <vector>

#include "framework/CountingAllocator.h"
#include "lv2/Renders.h"
#include "vst3/Identity.h"
#include "vst3/Vst3Rig.h"

namespace vok::test {
namespace {

TEST(Vst3ProcessAllocation, NoBlockAllocates) {
    Vst3Rig rig(kSampleRate, static_cast<int32_t>(kLongestBlock));
    Stereo in = makePlucks(kLongestBlock), out = silence(kLongestBlock);
    float* inputs[2] = {in.left.data(), in.right.data()};
    float* outputs[2] = {out.left.data(), out.right.data()};
    ChangeList changes, output;
    long calls = 0;
    size_t frame = 0;
    for (size_t b = 0; b < 200; ++b) {
        const uint32_t n = blockSize(b);
        changes.clear();
        output.clear();
        if (b % 7 == 0) changes.add(vst3::kProgramParamId, 0, static_cast<double>(b % 33) / 32.0);
        changes.add(static_cast<vst3::ParamID>(b % 22), static_cast<int32_t>(n / 2), (b % 10) / 10.0);
        changes.add(static_cast<vst3::ParamID>((b + 3) % 22), static_cast<int32_t>(n - 1), 0.5);
        const vst3::ProcessContext context = playingContext(frame, 96.0f, kSampleRate);
        {
            CountedRegion region;
            rig.process(inputs, outputs, static_cast<int32_t>(n), &changes,
                        b % 2 ? &context : nullptr, &output);
            rig.flush(changes);
            calls += region.calls();
        }
        frame += n;
    }
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace vok::test
