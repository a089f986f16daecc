// The VST 3 processor's answers to what hosts do besides ordinary blocks: calls out of order,
// missing buffers, blocks of no frames, sample sizes and arrangements it refuses, bad values in
// the changes; and the factory's and the object's identities.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/Vesperine.h"
#include "vst3/Identity.h"
#include "vst3/Vst3Rig.h"

// These tests call the processor through its interfaces in ways a host may but seldom does, and
// check the answers. Each test builds its own rig, so state does not pass between them. Audio goes
// in and out through small fixed buffers, filled beforehand with a value that shows whether the
// processor wrote to them. Parameter changes are judged by comparing saved states as bytes, often
// against a second rig that was given an equivalent list. The factory is reached through this
// exported C function.
extern "C" vok::vst3::IPluginFactory* GetPluginFactory();

namespace vok::test {
namespace {

using namespace vst3;

constexpr int32_t kFrames = 64;

// The channel pointers refer to the object's own arrays, so a copy would still point into the
// original. The arrays have no defined value until fill is called or a block is processed.
struct Buffers {
    float left[kFrames], right[kFrames];
    float* channels[2] = {left, right};
    void fill(float v) {
        std::fill(left, left + kFrames, v);
        std::fill(right, right + kFrames, v);
    }
    // The comparison is exact. NaN is unequal to everything, so a single NaN sample also makes
    // this false.
    bool all(float v) const {
        for (int32_t i = 0; i < kFrames; ++i) {
            if (left[i] != v || right[i] != v) return false;
        }
        return true;
    }
};

TEST(Vst3Processing, BeforeActivationItAnswersSilence) {
    Vst3Rig rig(48000.0, 512, false);
    Buffers in, out;
    in.fill(0.5f);
    out.fill(1.0f);
    // The output starts at 1.0, so the zeros expected next must have been written by this call.
    EXPECT_EQ(rig.process(in.channels, out.channels, kFrames, nullptr, nullptr), kResultOk);
    EXPECT_TRUE(out.all(0.0f));
    // Switched off without having been on, then on twice: each answered.
    EXPECT_EQ(rig.component->setActive(0), kResultOk);
    EXPECT_EQ(rig.processor->setProcessing(0), kResultOk);
    EXPECT_EQ(rig.component->setActive(1), kResultOk);
    EXPECT_EQ(rig.component->setActive(1), kResultOk);
    // Filled again because the silent block left zeros here, and those alone would satisfy the
    // next check even if nothing were written.
    out.fill(1.0f);
    EXPECT_EQ(rig.process(in.channels, out.channels, kFrames, nullptr, nullptr), kResultOk);
    EXPECT_FALSE(out.all(1.0f));
    EXPECT_TRUE(std::isfinite(out.left[0]));
    // Initialized a second time in another role, terminated and initialized again.
    EXPECT_EQ(rig.controller->initialize(nullptr), kResultOk);
    EXPECT_EQ(rig.component->terminate(), kResultOk);
    EXPECT_EQ(rig.component->initialize(nullptr), kResultOk);
}

TEST(Vst3Processing, MissingBuffersGetSilenceWhereTheyAreConnected) {
    Vst3Rig rig;
    Buffers in, out;
    // The left pointer is valid and the right is null, so writing both channels without a look at
    // each would crash.
    float* halfOut[2] = {out.left, nullptr};
    // One malformed block. The counts and the pointers are set separately, so a case can announce
    // one bus and still pass a null list. leftSilent marks the cases where a left output is
    // connected but the output as a whole is incomplete: it must then hold zeros.
    struct Case {
        const char* what;
        int32_t numInputs, inChannels, numOutputs, outChannels;
        bool inputBuffers, outputBuffers;
        float** outChannelsList;
        bool leftSilent;
    };
    const Case cases[] = {
        {"no input bus", 0, 2, 1, 2, true, true, out.channels, false},
        {"an input of no channels", 1, 0, 1, 2, true, true, out.channels, false},
        {"input buses without a list", 1, 2, 1, 2, false, true, out.channels, false},
        {"a mono output", 1, 2, 1, 1, true, true, out.channels, true},
        {"an output channel missing", 1, 2, 1, 2, true, true, halfOut, true},
        {"no output channel list", 1, 2, 1, 2, true, true, nullptr, false},
        {"no output bus", 1, 2, 0, 2, true, true, out.channels, false},
        {"output buses without a list", 1, 2, 1, 2, true, false, out.channels, false},
    };
    for (const Case& c : cases) {
        // Both buffers are refilled for each case, so samples left by the one before cannot decide
        // this one.
        in.fill(0.25f);
        out.fill(1.0f);
        AudioBusBuffers inBus = {}, outBus = {};
        inBus.numChannels = c.inChannels;
        inBus.channelBuffers32 = in.channels;
        outBus.numChannels = c.outChannels;
        outBus.channelBuffers32 = c.outChannelsList;
        ProcessData data = {};
        data.symbolicSampleSize = kSample32;
        data.numSamples = kFrames;
        data.numInputs = c.numInputs;
        data.numOutputs = c.numOutputs;
        // numInputs keeps its value when the list is null: a count of 1 does not promise that
        // there is a bus to read.
        data.inputs = c.inputBuffers ? &inBus : nullptr;
        data.outputs = c.outputBuffers ? &outBus : nullptr;
        EXPECT_EQ(rig.processor->process(data), kResultOk) << c.what;
        bool finite = true;
        // Only finiteness is asked of every case. A case with nothing connected to write to passes
        // with the 1.0 from the fill.
        for (int32_t i = 0; i < kFrames; ++i) finite = finite && std::isfinite(out.left[i]);
        EXPECT_TRUE(finite) << c.what;
        if (c.leftSilent) {
            // The first and the last frame, 0 and 63, stand for the whole block.
            EXPECT_EQ(out.left[0], 0.0f) << c.what;
            EXPECT_EQ(out.left[kFrames - 1], 0.0f) << c.what;
        }
        EXPECT_EQ(in.left[0], 0.25f) << c.what << ": the input was written";
    }
}

TEST(Vst3Processing, ABlockOfNoFramesAppliesItsChanges) {
    Vst3Rig rig;
    const std::vector<uint8_t> before = rig.state();
    ChangeList changes;
    changes.add(3, 0, 0.75);
    ASSERT_EQ(rig.flush(changes), kResultOk);
    EXPECT_NE(rig.state(), before);
    // A second rig gets the same value in a block with frames. Both must end in the same state,
    // whichever way the change came in.
    Vst3Rig other;
    ChangeList same;
    same.add(3, 40, 0.75);  // past the end of a block of 16 frames: applied at its last frame
    Buffers in, out;
    ASSERT_EQ(other.process(in.channels, out.channels, 16, &same, nullptr), kResultOk);
    EXPECT_EQ(other.state(), rig.state());
}

TEST(Vst3Processing, BadValuesInTheChangesChangeNothingOrAreLimited) {
    Vst3Rig rig;
    const std::vector<uint8_t> before = rig.state();
    ChangeList changes;
    // NaN compares false with both ends of a range, so a limit made of plain comparisons can let
    // it through.
    changes.add(3, 0, NAN);
    // An id just past 21, the highest parameter id that the second half of this test sets.
    changes.add(22, 0, 0.5);
    changes.add(99, 0, 0.5);
    changes.add(0xFFFFFFFFu, 0, 0.5);  // what a validating host sends for no parameter
    changes.add(kProgramParamId + 7, 0, 1.0);
    ASSERT_EQ(rig.flush(changes), kResultOk);
    EXPECT_EQ(rig.state(), before);

    // Here the program change stands last, in the exact list below it stands first, and all
    // offsets are 0. The states must still be equal, so the parameter values have to survive the
    // program change whatever their place in the list.
    ChangeList limits;
    limits.add(3, 0, 5.0);
    limits.add(21, 0, -1.0);
    limits.add(kProgramParamId, 0, 9.0);  // beyond the last program: the last program
    ASSERT_EQ(rig.flush(limits), kResultOk);
    Vst3Rig expected;
    ChangeList exact;
    exact.add(kProgramParamId, 0, 1.0);
    exact.add(3, 0, 1.0);
    exact.add(21, 0, 0.0);
    ASSERT_EQ(expected.flush(exact), kResultOk);
    EXPECT_EQ(rig.state(), expected.state());
}

TEST(Vst3Processing, OnlyStereoAndSingleSamples) {
    Vst3Rig rig;
    EXPECT_EQ(rig.processor->canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(rig.processor->canProcessSampleSize(kSample64), kResultFalse);
    SpeakerArrangement stereo = kStereo, mono = 0x80000;
    EXPECT_EQ(rig.processor->setBusArrangements(&stereo, 1, &stereo, 1), kResultTrue);
    EXPECT_EQ(rig.processor->setBusArrangements(&mono, 1, &mono, 1), kResultFalse);
    EXPECT_EQ(rig.processor->setBusArrangements(&stereo, 1, &mono, 1), kResultFalse);
    EXPECT_EQ(rig.processor->setBusArrangements(nullptr, 0, &stereo, 1), kResultFalse);
    // Starts at 0, so kStereo can only come from the call, and it must still be the answer after
    // the refusals above.
    SpeakerArrangement arrangement = 0;
    EXPECT_EQ(rig.processor->getBusArrangement(kOutput, 0, arrangement), kResultTrue);
    EXPECT_EQ(arrangement, kStereo);
    EXPECT_EQ(rig.processor->getBusArrangement(kOutput, 1, arrangement), kInvalidArgument);

    ProcessSetup doubles = {0, kSample64, 512, 48000.0};
    EXPECT_NE(rig.processor->setupProcessing(doubles), kResultOk);
    // Zero, negative, NaN and infinite rates. NaN needs its own check, since a test such as rate
    // <= 0 is false for it.
    for (const double rate : {0.0, -44100.0, double(NAN), double(INFINITY)}) {
        ProcessSetup bad = {0, kSample32, 512, rate};
        EXPECT_NE(rig.processor->setupProcessing(bad), kResultOk) << rate;
    }
    Buffers in, out;
    out.fill(1.0f);
    AudioBusBuffers inBus = {}, outBus = {};
    inBus.numChannels = outBus.numChannels = 2;
    inBus.channelBuffers32 = in.channels;
    outBus.channelBuffers32 = out.channels;
    ProcessData data = {};
    // The block claims doubles while the pointers lead to floats. Taken at its word, it would
    // touch 64 * 8 = 512 bytes in arrays of 64 * 4 = 256.
    data.symbolicSampleSize = kSample64;
    data.numSamples = kFrames;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    EXPECT_NE(rig.processor->process(data), kResultOk);
    // A refused block leaves the output as it was, unlike the block before activation, which is
    // answered with silence.
    EXPECT_TRUE(out.all(1.0f));

    BusInfo bus;
    ASSERT_EQ(rig.component->getBusInfo(kAudio, kInput, 0, bus), kResultOk);
    EXPECT_EQ(bus.channelCount, 2);
    EXPECT_EQ(bus.flags, kDefaultActive);
    EXPECT_EQ(rig.component->getBusInfo(kEvent, kInput, 0, bus), kInvalidArgument);
    EXPECT_EQ(rig.component->getBusCount(kEvent, kInput), 0);
    EXPECT_EQ(rig.component->getBusCount(kAudio, kOutput), 1);
    EXPECT_EQ(rig.processor->getLatencySamples(), 0u);
    // Prepared at 48 kHz by setActive: the tail at that rate, as the VST 2.4 edition tells it.
    Vesperine reference;
    // The rate is set before resume and the tail is read after it. The rig's tail can only match
    // if none of the refused setups above replaced its rate.
    reference.hostSampleRate = 48000.0;
    reference.resume();
    EXPECT_EQ(rig.processor->getTailSamples(), static_cast<uint32_t>(reference.tailFrames()));
}

TEST(Vst3Processing, AnswersOnlyItsOwnInterfacesAndClass) {
    Vst3Rig rig;
    const Uid connectionPoint = makeUid(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);
    const Uid plugView = makeUid(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);
    for (const Uid& iid : {connectionPoint, plugView}) {
        // Starts non-null, so the null expected below has to be stored by the refusing call.
        void* obj = &rig;
        EXPECT_EQ(rig.component->queryInterface(reinterpret_cast<const char*>(iid.bytes), &obj), kNoInterface);
        EXPECT_EQ(obj, nullptr);
    }
    void* processor = nullptr;
    ASSERT_EQ(rig.controller->queryInterface(reinterpret_cast<const char*>(kIAudioProcessorIid.bytes), &processor), kResultOk);
    EXPECT_EQ(processor, static_cast<void*>(rig.processor));
    // A successful queryInterface adds a reference, which is given back here so that the rig's own
    // count stays right.
    rig.processor->release();
    EXPECT_EQ(rig.component->getControllerClassId(nullptr), kNotImplemented);

    // The cast assumes that the factory implements the third interface; the query at the end
    // confirms it by returning the same address.
    auto* factory = static_cast<IPluginFactory3*>(GetPluginFactory());
    void* obj = &rig;
    // The first argument is the class id. An interface id is well formed but names no class here,
    // so no object may be made.
    EXPECT_EQ(factory->createInstance(reinterpret_cast<const char*>(kIComponentIid.bytes),
                                      reinterpret_cast<const char*>(kIComponentIid.bytes), &obj),
              kNoInterface);
    EXPECT_EQ(obj, nullptr);
    ASSERT_EQ(factory->countClasses(), 1);
    PClassInfo2 info;
    ASSERT_EQ(factory->getClassInfo2(0, &info), kResultOk);
    // Compared as 16 raw bytes, because an id may contain zeros and is not a string.
    EXPECT_EQ(std::memcmp(info.cid, kClassId.bytes, 16), 0);
    EXPECT_STREQ(info.category, "Audio Module Class");
    EXPECT_STREQ(info.subCategories, "Fx|Delay");
    EXPECT_STREQ(info.vendor, "KORRIDANE");
    EXPECT_STREQ(info.name, "Vesperine");
    EXPECT_EQ(info.classFlags, 0u);
    EXPECT_EQ(factory->getClassInfo2(1, &info), kInvalidArgument);
    PFactoryInfo factoryInfo;
    ASSERT_EQ(factory->getFactoryInfo(&factoryInfo), kResultOk);
    EXPECT_EQ(factoryInfo.flags, kUnicode);
    void* factory3 = nullptr;
    EXPECT_EQ(factory->queryInterface(reinterpret_cast<const char*>(kIPluginFactory3Iid.bytes), &factory3), kResultOk);
    EXPECT_EQ(factory3, static_cast<void*>(factory));
}

}  // namespace
}  // namespace vok::test
