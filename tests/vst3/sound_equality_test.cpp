// The VST 3 build sounds like the VST 2.4 build, bit for bit: every factory program chosen
// through the program-change parameter, the same input in the same varied host blocks, host
// parameter changes at offsets inside the blocks (the VST 2.4 host cuts its blocks there and
// sets the parameters between), with the transport playing at a tempo other than 120 and
// with no process context at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lv2/Renders.h"
#include "presets/FactoryBank.h"
#include "presets/ProgramTestName.h"
#include "vst2/VstRig.h"
#include "vst3/Identity.h"
#include "vst3/Vst3Rig.h"

namespace vok::test {
namespace {

constexpr size_t kFrames = 32768;
constexpr float kTempo = 200.0f;
constexpr int32_t kParameters = 22;

const Stereo& input() {
    static const Stereo plucks = makePlucks(kFrames);
    return plucks;
}

struct Change {
    size_t frame;
    vst3::ParamID id;
    double value;
};

// Changes spread over the render: every parameter in turn, the choices among them (mode,
// effect, speed) to other values than the program's, some pairs in one block, some on the
// block's first frame. Values of float precision, as hosts carry them.
std::vector<Change> changes() {
    std::vector<Change> list;
    for (size_t k = 0; k < 40; ++k) {
        const size_t frame = 700 * k + (k * 131) % 97;
        const float value = static_cast<float>((k * 37) % 101) / 100.0f;
        list.push_back({frame, static_cast<vst3::ParamID>(k % kParameters), value});
        if (k % 5 == 0) list.push_back({frame + 3, static_cast<vst3::ParamID>((k + 7) % kParameters), 1.0f - value});
    }
    return list;
}

template <typename Block>
void forEachBlock(Block block) {
    size_t offset = 0;
    for (size_t b = 0; offset < kFrames; ++b) {
        const uint32_t n = static_cast<uint32_t>(std::min<size_t>(kFrames - offset, blockSize(b)));
        block(offset, n);
        offset += n;
    }
}

Stereo renderVst3(int32_t program, bool told, const std::vector<Change>& list) {
    Vst3Rig rig(kSampleRate, static_cast<int32_t>(kLongestBlock));
    Stereo in = input(), out = silence(kFrames);
    ChangeList block;
    size_t next = 0;
    forEachBlock([&](size_t offset, uint32_t n) {
        block.clear();
        if (offset == 0) block.add(vst3::kProgramParamId, 0, static_cast<double>(program) / 32.0);
        for (; next < list.size() && list[next].frame < offset + n; ++next) {
            block.add(list[next].id, static_cast<int32_t>(list[next].frame - offset), list[next].value);
        }
        float* inputs[2] = {in.left.data() + offset, in.right.data() + offset};
        float* outputs[2] = {out.left.data() + offset, out.right.data() + offset};
        const vst3::ProcessContext context = playingContext(offset, kTempo, kSampleRate);
        rig.process(inputs, outputs, static_cast<int32_t>(n), &block, told ? &context : nullptr);
    });
    return out;
}

// The VST 2.4 host cuts each block at the changes and tells the time of each piece.
Stereo renderVst2(int32_t program, bool told, const std::vector<Change>& list) {
    VstRig rig(static_cast<float>(kSampleRate), static_cast<int32_t>(kLongestBlock), program);
    Stereo in = input(), out = silence(kFrames);
    size_t next = 0;
    forEachBlock([&](size_t offset, uint32_t n) {
        uint32_t done = 0;
        while (done < n) {
            while (next < list.size() && list[next].frame == offset + done) {
                rig.setParameter(static_cast<int32_t>(list[next].id), static_cast<float>(list[next].value));
                ++next;
            }
            const uint32_t until = next < list.size() && list[next].frame < offset + n
                                       ? static_cast<uint32_t>(list[next].frame - offset)
                                       : n;
            float* inputs[2] = {in.left.data() + offset + done, in.right.data() + offset + done};
            float* outputs[2] = {out.left.data() + offset + done, out.right.data() + offset + done};
            VstTimeInfo info = {};
            info.samplePos = static_cast<double>(offset + done);
            info.sampleRate = kSampleRate;
            info.tempo = kTempo;
            info.ppqPos = done == 0 ? beatAt(offset, kTempo) : beatAt(offset, kTempo) + beatAt(done, kTempo);
            info.flags = kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid;
            rig.process(inputs, outputs, static_cast<int32_t>(until - done), told ? &info : nullptr);
            done = until;
        }
    });
    return out;
}

class SoundEquality : public ::testing::TestWithParam<int32_t> {};

TEST_P(SoundEquality, WithTheTransportPlayingAndChangesInsideBlocks) {
    const Stereo vst3 = renderVst3(GetParam(), true, changes());
    const Stereo vst2 = renderVst2(GetParam(), true, changes());
    EXPECT_GT(firstAbove(vst3, 0, 0.01f), -1) << "the render is silent";
    EXPECT_EQ(firstDifference(vst3, vst2), -1);
}

TEST_P(SoundEquality, WithoutProcessContext) {
    EXPECT_EQ(firstDifference(renderVst3(GetParam(), false, changes()),
                              renderVst2(GetParam(), false, changes())), -1);
}

TEST_P(SoundEquality, WithoutChanges) {
    EXPECT_EQ(firstDifference(renderVst3(GetParam(), true, {}), renderVst2(GetParam(), true, {})), -1);
}

INSTANTIATE_TEST_SUITE_P(EveryFactoryProgram, SoundEquality,
                         ::testing::Range(0, static_cast<int32_t>(makeFactoryBank().size())),
                         programTestName);

}  // namespace
}  // namespace vok::test
