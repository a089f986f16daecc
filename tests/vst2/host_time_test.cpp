// The host's time information: asked once per block through the callback that created the
// instance, and turned field by field into what the effect's process sees.
#include <gtest/gtest.h>

#include <vector>

#include "framework/TestPlugin.h"
#include "framework/TransportChecks.h"
#include "vst2/Instance.h"
#include "vst2/vst24.h"

namespace vok {
namespace {

// A host callback that answers the version and records the time requests.
struct TimeHost {
    static intptr_t callback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                             void* ptr, float opt) {
        if (opcode == audioMasterVersion) return kVstVersion;
        TimeHost& host = *current;
        ++host.calls;
        host.effect = effect;
        host.opcode = opcode;
        host.index = index;
        host.value = value;
        host.ptr = ptr;
        host.opt = opt;
        return reinterpret_cast<intptr_t>(host.answer);
    }
    static TimeHost* current;
    const VstTimeInfo* answer = nullptr;
    int calls = 0;
    AEffect* effect = nullptr;
    int32_t opcode = -1;
    int32_t index = -1;
    intptr_t value = 0;
    void* ptr = reinterpret_cast<void*>(1);
    float opt = -1.0f;
};
TimeHost* TimeHost::current = nullptr;

Plugin* constructTestPlugin() { return new test::TestPlugin(); }

VstTimeInfo fullTimeInfo() {
    VstTimeInfo info = {};
    info.samplePos = 1234.0;
    info.sampleRate = 48000.0;
    info.ppqPos = 17.25;
    info.tempo = 93.5;
    info.barStartPos = 16.0;
    info.cycleStartPos = 8.0;
    info.cycleEndPos = 24.0;
    info.timeSigNumerator = 7;
    info.timeSigDenominator = 8;
    info.flags = kVstTransportPlaying | kVstTransportRecording | kVstTransportCycleActive |
                 kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstCyclePosValid |
                 kVstTimeSigValid;
    return info;
}

class HostTime : public ::testing::Test {
protected:
    void SetUp() override { TimeHost::current = &host; }
    void TearDown() override {
        if (effect != nullptr) effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    }
    void create(audioMasterCallback callback) {
        effect = createInstance(callback, constructTestPlugin);
        ASSERT_NE(effect, nullptr);
    }
    ProcessContext blockContext() {
        std::vector<float> left(32, 0.0f), right(32, 0.0f);
        float* buffers[2] = {left.data(), right.data()};
        effect->processReplacing(effect, buffers, buffers, 32);
        return static_cast<test::TestPlugin*>(effect->object)->blocks.back().context;
    }
    TimeHost host;
    AEffect* effect = nullptr;
};

TEST_F(HostTime, IsAskedOncePerBlockWithTheRequestMask) {
    create(TimeHost::callback);
    EXPECT_FALSE(blockContext().hasTimeInfo) << "a null answer leaves the defaults";
    EXPECT_EQ(host.calls, 1);
    EXPECT_EQ(host.effect, effect);
    EXPECT_EQ(host.opcode, audioMasterGetTime);
    EXPECT_EQ(host.index, 0);
    EXPECT_EQ(host.value, 0x3E00);
    EXPECT_EQ(host.ptr, nullptr);
    EXPECT_EQ(host.opt, 0.0f);
    blockContext();
    EXPECT_EQ(host.calls, 2);
}

TEST_F(HostTime, WithoutACallbackNothingIsAsked) {
    create(nullptr);
    test::expectNoTimeInfo(blockContext());
    EXPECT_EQ(host.calls, 0);
}

TEST_F(HostTime, TheRecordFillsTheContext) {
    create(TimeHost::callback);
    const VstTimeInfo info = fullTimeInfo();
    host.answer = &info;
    test::expectFullTransport(blockContext());
}

TEST_F(HostTime, FieldsWithoutTheirFlagKeepTheDefaults) {
    create(TimeHost::callback);
    VstTimeInfo info = fullTimeInfo();
    info.flags = 0;
    host.answer = &info;
    test::expectOnlyTheSamplePosition(blockContext());
}

}  // namespace
}  // namespace vok
