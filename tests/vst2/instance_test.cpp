// Creating an instance and the record's audio and parameter entries, with a
// framework-only effect.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "framework/TestPlugin.h"
#include "vst2/Instance.h"
#include "vst2/vst24.h"

namespace vok {
namespace {

int destroyedPlugins = 0;
int constructedPlugins = 0;

class CountedPlugin : public test::TestPlugin {
public:
    explicit CountedPlugin(const PluginDescriptor& d = test::testDescriptor()) : TestPlugin(d) {
        ++constructedPlugins;
        addParameter(test::outputParameter());
        addParameter(test::continuousParameter("mix", 0, 100, 50, 0));
    }
    ~CountedPlugin() override { ++destroyedPlugins; }
};

Plugin* constructCounted() { return new CountedPlugin(); }

Plugin* constructWithPrograms() {
    auto* plugin = new CountedPlugin();
    for (int i = 0; i < 5; ++i) {
        std::vector<float> values = {0.0f};
        plugin->addProgram("p", values);
    }
    return plugin;
}

Plugin* constructSynth() {
    PluginDescriptor d = test::testDescriptor();
    d.isSynth = true;
    d.initialDelay = 64;
    d.numInputs = 0;
    d.numOutputs = 6;
    return new CountedPlugin(d);
}

Plugin* constructThrowingBadAlloc() { throw std::bad_alloc(); }
Plugin* constructThrowingAnything() { throw 42; }

struct VersionHost {
    static intptr_t answering(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                              void* ptr, float opt) {
        ++calls;
        lastEffect = effect;
        lastOpcode = opcode;
        argumentsWereZero = index == 0 && value == 0 && ptr == nullptr && opt == 0.0f;
        return 2400;
    }
    static intptr_t refusing(AEffect*, int32_t, int32_t, intptr_t, void*, float) {
        ++calls;
        return 0;
    }
    static int calls;
    static AEffect* lastEffect;
    static int32_t lastOpcode;
    static bool argumentsWereZero;
};
int VersionHost::calls = 0;
AEffect* VersionHost::lastEffect = reinterpret_cast<AEffect*>(1);
int32_t VersionHost::lastOpcode = -1;
bool VersionHost::argumentsWereZero = false;

void close(AEffect* effect) { effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f); }

Plugin& pluginOf(AEffect* effect) { return *static_cast<Plugin*>(effect->object); }

TEST(CreateInstance, FillsTheRecordFromTheObject) {
    VersionHost::calls = 0;
    AEffect* effect = createInstance(VersionHost::answering, constructCounted);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(VersionHost::calls, 1);
    EXPECT_EQ(VersionHost::lastEffect, nullptr);
    EXPECT_EQ(VersionHost::lastOpcode, audioMasterVersion);
    EXPECT_TRUE(VersionHost::argumentsWereZero);

    EXPECT_EQ(effect->magic, 0x56737450);
    EXPECT_NE(effect->dispatcher, nullptr);
    EXPECT_EQ(effect->process, nullptr);
    EXPECT_EQ(effect->setParameter, &setParameter);
    EXPECT_EQ(effect->getParameter, &getParameter);
    EXPECT_EQ(effect->numPrograms, 1) << "no programs still count as one";
    EXPECT_EQ(effect->numParams, 2);
    EXPECT_EQ(effect->numInputs, 2);
    EXPECT_EQ(effect->numOutputs, 2);
    EXPECT_EQ(effect->flags, 0x30);
    EXPECT_EQ(effect->resvd1, 0);
    EXPECT_EQ(effect->resvd2, 0);
    EXPECT_EQ(effect->initialDelay, 0);
    EXPECT_EQ(effect->realQualities, 0);
    EXPECT_EQ(effect->offQualities, 0);
    EXPECT_EQ(effect->ioRatio, 1.0f);
    EXPECT_EQ(effect->user, nullptr);
    EXPECT_EQ(effect->uniqueID, test::fourCharCode("TST1"));
    EXPECT_EQ(effect->version, 7);
    EXPECT_EQ(effect->processReplacing, &processReplacing);
    EXPECT_EQ(effect->processDoubleReplacing, nullptr);
    EXPECT_EQ(std::memcmp(effect->future, std::vector<char>(56, 0).data(), 56), 0);

    EXPECT_EQ(hostCallbackOf(effect), VersionHost::answering);
    close(effect);
}

TEST(CreateInstance, CountsProgramsAndHonoursTheDescriptor) {
    AEffect* withPrograms = createInstance(nullptr, constructWithPrograms);
    ASSERT_NE(withPrograms, nullptr);
    EXPECT_EQ(withPrograms->numPrograms, 5);
    close(withPrograms);

    AEffect* synth = createInstance(nullptr, constructSynth);
    ASSERT_NE(synth, nullptr);
    EXPECT_EQ(synth->flags, 0x130);
    EXPECT_EQ(synth->initialDelay, 64);
    EXPECT_EQ(synth->numInputs, 0);
    EXPECT_EQ(synth->numOutputs, 6);
    close(synth);
}

TEST(CreateInstance, WithoutACallbackNothingIsAsked) {
    AEffect* effect = createInstance(nullptr, constructCounted);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(hostCallbackOf(effect), nullptr);
    EXPECT_EQ(effect->flags, 0x30);
    close(effect);
}

TEST(CreateInstance, RefusingHostGetsNothingBuilt) {
    const int constructedBefore = constructedPlugins;
    EXPECT_EQ(createInstance(VersionHost::refusing, constructCounted), nullptr);
    EXPECT_EQ(constructedPlugins, constructedBefore);
}

TEST(CreateInstance, ConstructionThatThrowsGivesNull) {
    EXPECT_EQ(createInstance(nullptr, constructThrowingBadAlloc), nullptr);
    EXPECT_EQ(createInstance(VersionHost::answering, constructThrowingAnything), nullptr);
}

TEST(CreateInstance, InstancesAreIndependent) {
    AEffect* a = createInstance(nullptr, constructCounted);
    AEffect* b = createInstance(nullptr, constructCounted);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a->object, b->object);
    a->setParameter(a, 1, 0.9f);
    EXPECT_EQ(a->getParameter(a, 1), 0.9f);
    EXPECT_EQ(b->getParameter(b, 1), 0.5f);
    close(a);
    EXPECT_EQ(b->getParameter(b, 1), 0.5f);
    close(b);
}

TEST(EffClose, DestroysTheObject) {
    AEffect* effect = createInstance(nullptr, constructCounted);
    const int destroyedBefore = destroyedPlugins;
    EXPECT_EQ(effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(destroyedPlugins, destroyedBefore + 1);
}

class Entries : public ::testing::Test {
protected:
    void SetUp() override {
        effect = createInstance(nullptr, constructCounted);
        ASSERT_NE(effect, nullptr);
    }
    void TearDown() override { close(effect); }
    test::TestPlugin& plugin() { return static_cast<test::TestPlugin&>(pluginOf(effect)); }
    AEffect* effect = nullptr;
};

TEST_F(Entries, ProcessReplacingWithoutFramesTouchesNothing) {
    float left[4] = {1, 2, 3, 4}, right[4] = {5, 6, 7, 8};
    float in[4] = {};
    float* inputs[2] = {in, in};
    float* outputs[2] = {left, right};
    for (int32_t frames : {0, -1, INT32_MIN}) {
        effect->processReplacing(effect, inputs, outputs, frames);
    }
    EXPECT_EQ(left[0], 1.0f);
    EXPECT_EQ(right[3], 8.0f);
    EXPECT_TRUE(plugin().blocks.empty());
    EXPECT_FALSE(plugin().prepared);
}

TEST_F(Entries, ProcessReplacingRunsTheBlock) {
    float left[4] = {1, 2, 3, 4}, right[4] = {5, 6, 7, 8};
    float in[4] = {};
    float* inputs[2] = {in, in};
    float* outputs[2] = {left, right};
    effect->processReplacing(effect, inputs, outputs, 4);
    ASSERT_EQ(plugin().blocks.size(), 1u);
    EXPECT_EQ(plugin().blocks[0].context.sampleFrames, 4);
    EXPECT_EQ(left[0], 0.0f);
}

TEST_F(Entries, RecordWithoutObjectDoesNothing) {
    AEffect bare = *effect;
    bare.object = nullptr;
    float left[2] = {1, 1};
    float* outputs[2] = {left, left};
    processReplacing(&bare, outputs, outputs, 2);
    EXPECT_EQ(left[0], 1.0f);
    setParameter(&bare, 0, 0.1f);
    EXPECT_EQ(getParameter(&bare, 0), 0.0f);
    EXPECT_EQ(plugin().getParameterNormalized(0), 24.0f / 36.0f);
}

TEST_F(Entries, FailedBlockIsSilentAndThrowsNothing) {
    plugin().onProcess = [](const ProcessContext& c) {
        c.outputs[0][0] = 5.0f;
        throw std::runtime_error("failed");
    };
    plugin().midiQueueCount = 3;
    float in[4] = {1, 1, 1, 1}, right[4] = {2, 2, 2, 2};
    float* inputs[2] = {in, in};
    float* outputs[2] = {in, right};
    EXPECT_NO_THROW(effect->processReplacing(effect, inputs, outputs, 4));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(in[i], 0.0f) << "in-place output zeroed too";
        EXPECT_EQ(right[i], 0.0f);
    }
    EXPECT_EQ(plugin().midiQueueCount, 0);
}

TEST_F(Entries, FailedPrepareIsRetriedAtTheNextBlock) {
    bool fail = true;
    plugin().onPrepare = [&] {
        if (fail) throw std::bad_alloc();
    };
    float left[4] = {3, 3, 3, 3}, right[4] = {3, 3, 3, 3};
    float* outputs[2] = {left, right};
    effect->processReplacing(effect, nullptr, outputs, 4);
    EXPECT_FALSE(plugin().prepared);
    EXPECT_TRUE(plugin().blocks.empty());
    EXPECT_EQ(left[0], 0.0f);
    fail = false;
    effect->processReplacing(effect, nullptr, outputs, 4);
    EXPECT_TRUE(plugin().prepared);
    EXPECT_EQ(plugin().prepareCalls.size(), 2u);
    EXPECT_EQ(plugin().blocks.size(), 1u);
}

TEST_F(Entries, FailedResumeThrowsNothingAndStaysUnprepared) {
    plugin().onPrepare = [] { throw std::bad_alloc(); };
    EXPECT_EQ(effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f), 0);
    EXPECT_FALSE(plugin().prepared);
}

TEST_F(Entries, ParameterEntriesCheckTheIndex) {
    effect->setParameter(effect, 0, 0.25f);
    EXPECT_EQ(effect->getParameter(effect, 0), 0.25f);
    plugin().notifications.clear();
    for (int32_t index : {-1, 2, INT32_MAX, INT32_MIN}) {
        effect->setParameter(effect, index, 0.75f);
        EXPECT_EQ(effect->getParameter(effect, index), 0.0f) << index;
    }
    EXPECT_TRUE(plugin().notifications.empty());
    effect->setParameter(effect, 0, NAN);
    EXPECT_EQ(effect->getParameter(effect, 0), 0.25f);
    effect->setParameter(effect, 0, 7.0f);
    EXPECT_EQ(effect->getParameter(effect, 0), 1.0f);
}

TEST(SetParameterEntry, ExceptionFromTheNotificationStaysInside) {
    class Throwing : public CountedPlugin {
    public:
        void parameterChanged(int32_t, float) override { throw std::runtime_error("hook"); }
    };
    AEffect* effect = createInstance(nullptr, [] { return static_cast<Plugin*>(new Throwing()); });
    ASSERT_NE(effect, nullptr);
    EXPECT_NO_THROW(effect->setParameter(effect, 1, 0.2f));
    EXPECT_EQ(effect->getParameter(effect, 1), 0.2f);
    EXPECT_EQ(effect->dispatcher(effect, effString2Parameter, 1, 0, const_cast<char*>("30"), 0.0f), 0);
    close(effect);
}

}  // namespace
}  // namespace vok
