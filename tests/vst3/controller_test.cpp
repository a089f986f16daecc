// What a VST 3 host learns and sets through the controller and the units: the 22 parameters
// as the VST 2.4 build describes them, their texts and typed entry through the framework, the
// program list, the program-change parameter, and refusals of bad values and unknown IDs.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/Vesperine.h"
#include "lv2/Renders.h"
#include "presets/FactoryBank.h"
#include "vst3/Identity.h"
#include "vst3/Text.h"
#include "vst3/Vst3Rig.h"

namespace vok::test {
namespace {

using namespace vst3;

std::string text(const TChar* utf16) { return fromUtf16(utf16, 128); }

class Vst3Controller : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so values set in one do not reach the next.
    Vst3Rig rig;
    // The same effect used directly through the framework. Expected values come from it, not from
    // tables kept here.
    Vesperine reference;
};

TEST_F(Vst3Controller, DescribesEveryParameterAsTheFrameworkDoes) {
    // The two extra ones are the program change and the bypass, placed after the effect's own
    // parameters.
    ASSERT_EQ(rig.controller->getParameterCount(), reference.parameterCount() + 2);
    for (int32_t i = 0; i < reference.parameterCount(); ++i) {
        const vok::ParameterInfo& p = reference.parameters[static_cast<size_t>(i)];
        vst3::ParameterInfo info;
        ASSERT_EQ(rig.controller->getParameterInfo(i, info), kResultOk);
        EXPECT_EQ(info.id, static_cast<ParamID>(i));
        EXPECT_EQ(text(info.title), p.name);
        EXPECT_EQ(text(info.units), p.unit);
        // The reference is untouched here, so its current value is the default. Equality is exact
        // because a float widens to double without loss.
        EXPECT_EQ(info.defaultNormalizedValue, reference.getParameterNormalized(i));
        const bool choice = p.kind == ParameterKind::Choice;
        // The count is of steps, not choices: 12 choices make 11 steps, and 0 marks a continuous
        // parameter.
        EXPECT_EQ(info.stepCount, choice ? static_cast<int32_t>(p.choices.size()) - 1 : 0) << p.name;
        EXPECT_EQ(info.flags, kCanAutomate | (choice ? kIsList : 0)) << p.name;
        EXPECT_EQ(info.unitId, kRootUnitId);
        // Hosts build their controls on the plain scale: both laws agree at the ends.
        EXPECT_EQ(rig.controller->normalizedParamToPlain(info.id, 0.0), p.minValue);
        EXPECT_EQ(rig.controller->normalizedParamToPlain(info.id, 1.0), p.maxValue);
        EXPECT_EQ(rig.controller->plainParamToNormalized(info.id, p.maxValue), 1.0);
    }
    vst3::ParameterInfo program;
    ASSERT_EQ(rig.controller->getParameterInfo(reference.parameterCount(), program), kResultOk);
    EXPECT_EQ(program.id, kProgramParamId);
    EXPECT_EQ(text(program.title), "Program");
    EXPECT_EQ(program.flags, kIsProgramChange | kIsList);
    // 32 steps for 33 programs, which is why program k is written k / 32.0 in these tests.
    EXPECT_EQ(program.stepCount, 32);
    vst3::ParameterInfo bypass;
    ASSERT_EQ(rig.controller->getParameterInfo(reference.parameterCount() + 1, bypass), kResultOk);
    EXPECT_EQ(bypass.id, kBypassParamId);
    EXPECT_EQ(text(bypass.title), "Bypass");
    EXPECT_EQ(bypass.flags, kCanAutomate | kIsBypass);
    EXPECT_EQ(bypass.stepCount, 1);
    EXPECT_EQ(bypass.defaultNormalizedValue, 0.0);
    // The first index past the bypass, then a negative one.
    EXPECT_EQ(rig.controller->getParameterInfo(reference.parameterCount() + 2, program), kInvalidArgument);
    EXPECT_EQ(rig.controller->getParameterInfo(-1, program), kInvalidArgument);
}

TEST_F(Vst3Controller, TextsAndTypedEntryAreTheFrameworks) {
    for (int32_t i = 0; i < reference.parameterCount(); ++i) {
        // Floats, not doubles, so that the controller and the reference start from exactly the
        // same value.
        for (const float n : {0.0f, 0.137f, 0.5f, 0.9f, 1.0f}) {
            reference.setParameterNormalized(i, n);
            String128 shown = {};
            ASSERT_EQ(rig.controller->getParamStringByValue(static_cast<ParamID>(i), n, shown), kResultOk);
            // Must come before setParameterFromText below, which changes the reference.
            EXPECT_EQ(text(shown), reference.getParameterDisplay(i));

            // The shown text typed back names the value the framework's entry gives.
            TChar typed[128];
            copyUtf16(typed, text(shown).c_str(), 128);
            // Outside 0..1, so a call that succeeds without storing a result is noticed.
            double parsed = -1.0;
            ASSERT_EQ(rig.controller->getParamValueByString(static_cast<ParamID>(i), typed, parsed), kResultOk);
            ASSERT_TRUE(reference.setParameterFromText(i, text(shown).c_str()));
            // Compared with the reference's own reading of the text, not with n: the shown text
            // may be rounded and name a slightly different value.
            EXPECT_EQ(parsed, reference.getParameterNormalized(i)) << text(shown);
        }
    }
    TChar nonsense[128];
    copyUtf16(nonsense, "loud", 128);
    double untouched = 0.5;
    // Text that is no value fails and must leave the caller's variable as it was.
    EXPECT_EQ(rig.controller->getParamValueByString(0, nonsense, untouched), kResultFalse);
    EXPECT_EQ(untouched, 0.5);
}

TEST_F(Vst3Controller, ListsTheFactoryProgramsInOneRootUnit) {
    ASSERT_EQ(rig.units->getUnitCount(), 1);
    UnitInfo unit;
    ASSERT_EQ(rig.units->getUnitInfo(0, unit), kResultOk);
    EXPECT_EQ(unit.id, kRootUnitId);
    EXPECT_EQ(unit.parentUnitId, kNoParentUnitId);
    EXPECT_EQ(unit.programListId, kProgramListId);
    ProgramListInfo list;
    ASSERT_EQ(rig.units->getProgramListInfo(0, list), kResultOk);
    EXPECT_EQ(list.id, kProgramListId);
    const std::vector<FactoryProgram> bank = makeFactoryBank();
    ASSERT_EQ(list.programCount, static_cast<int32_t>(bank.size()));
    for (int32_t k = 0; k < list.programCount; ++k) {
        String128 name = {};
        ASSERT_EQ(rig.units->getProgramName(kProgramListId, k, name), kResultOk);
        EXPECT_EQ(text(name), bank[static_cast<size_t>(k)].name);
        String128 shown = {};
        // Program 8, for example, is 8 / 32 = 0.25. Dividing by 32 is exact in binary, so the
        // comparisons in this loop need no tolerance.
        ASSERT_EQ(rig.controller->getParamStringByValue(kProgramParamId, k / 32.0, shown), kResultOk);
        EXPECT_EQ(text(shown), bank[static_cast<size_t>(k)].name);
        EXPECT_EQ(rig.controller->normalizedParamToPlain(kProgramParamId, k / 32.0), k);
        EXPECT_EQ(rig.controller->plainParamToNormalized(kProgramParamId, k), k / 32.0);
    }
    String128 name;
    // 33 is the first index past the last program, 32; in the next call it is the list ID that is
    // unknown.
    EXPECT_EQ(rig.units->getProgramName(kProgramListId, 33, name), kInvalidArgument);
    EXPECT_EQ(rig.units->getProgramName(7, 0, name), kInvalidArgument);
}

// The controller takes the program's values silently; the processor applies the program at
// its offset and reports every value it left as its own output change.
TEST_F(Vst3Controller, AProgramSetsEveryValueOnBothSides) {
    const int32_t k = 19;
    reference.setProgram(k);
    // Reaches the controller's values only. The processor is told separately, through the change
    // list further down, as a host does it.
    ASSERT_EQ(rig.controller->setParamNormalized(kProgramParamId, k / 32.0), kResultOk);
    for (ParamID id = 0; id < 22; ++id) {
        EXPECT_EQ(rig.controller->getParamNormalized(id), reference.getParameterNormalized(static_cast<int32_t>(id)));
    }
    EXPECT_EQ(rig.controller->getParamNormalized(kProgramParamId), k / 32.0);

    float left[64] = {}, right[64] = {};
    // The same buffers serve as input and output, so this block is also processed in place.
    float* io[2] = {left, right};
    ChangeList in, out;
    in.add(kProgramParamId, 10, k / 32.0);
    // 0.125 is exact as a float, so it can come back unchanged as a double.
    in.add(3, 10, 0.125);  // sent with the program at the same offset: it stays
    ASSERT_EQ(rig.process(io, io, 64, &in, nullptr, &out), kResultOk);
    // One queue for each of the effect's 22 parameters. As all 22 IDs are found below, none is
    // left for the program parameter itself.
    ASSERT_EQ(out.getParameterCount(), 22);
    for (ParamID id = 0; id < 22; ++id) {
        const PointQueue* queue = out.find(id);
        ASSERT_NE(queue, nullptr);
        ASSERT_EQ(queue->points.size(), 1u);
        EXPECT_EQ(queue->points[0].first, 10);
        // The reference holds plain program 19, so only ID 3, overridden in the same block,
        // differs from it.
        const double expected = id == 3 ? 0.125 : reference.getParameterNormalized(static_cast<int32_t>(id));
        EXPECT_EQ(queue->points[0].second, expected) << id;
    }
}

TEST_F(Vst3Controller, RefusesBadValuesAndUnknownIds) {
    ASSERT_EQ(rig.controller->setParamNormalized(3, 0.25), kResultOk);
    // NaN is refused and the earlier 0.25 stays, whereas finite values outside 0..1 are accepted
    // and limited to the nearer end.
    EXPECT_EQ(rig.controller->setParamNormalized(3, NAN), kInvalidArgument);
    EXPECT_EQ(rig.controller->getParamNormalized(3), 0.25);
    EXPECT_EQ(rig.controller->setParamNormalized(3, 7.0), kResultOk);
    EXPECT_EQ(rig.controller->getParamNormalized(3), 1.0);
    EXPECT_EQ(rig.controller->setParamNormalized(3, -2.0), kResultOk);
    EXPECT_EQ(rig.controller->getParamNormalized(3), 0.0);
    // 22 is the first ID after the effect's own. The program and bypass IDs are not consecutive
    // with these, so 22 must be unknown.
    for (const ParamID unknown : {22u, 99u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        EXPECT_EQ(rig.controller->setParamNormalized(unknown, 0.5), kInvalidArgument);
        // getParamNormalized has no result code, so an unknown ID reads as 0.0.
        EXPECT_EQ(rig.controller->getParamNormalized(unknown), 0.0);
        String128 shown;
        EXPECT_EQ(rig.controller->getParamStringByValue(unknown, 0.5, shown), kInvalidArgument);
        EXPECT_EQ(rig.controller->normalizedParamToPlain(unknown, 0.5), 0.0);
    }
    String128 shown;
    EXPECT_EQ(rig.controller->getParamStringByValue(0, NAN, shown), kInvalidArgument);
    EXPECT_EQ(rig.controller->getParamStringByValue(0, 0.5, nullptr), kInvalidArgument);
    double value = 0.0;
    EXPECT_EQ(rig.controller->getParamValueByString(0, nullptr, value), kInvalidArgument);
    EXPECT_EQ(rig.controller->createView("editor"), nullptr);
    EXPECT_EQ(rig.controller->createView(nullptr), nullptr);
    EXPECT_EQ(rig.controller->setComponentHandler(nullptr), kResultOk);
}

// The bypass switch: the engine's bypass with trails, set through the block's changes; the
// controller keeps it in its own state, outside the chunk and the programs.
TEST_F(Vst3Controller, BypassIsTheEnginesAndKeptInTheControllerState) {
    // Taken before the switch is set, to show that the processor's state stays the same byte for
    // byte.
    const std::vector<uint8_t> chunk = rig.state();
    ChangeList changes;
    changes.add(kBypassParamId, 0, 1.0);
    // Reaches the processor without any audio; the controller's own switch is set separately
    // below.
    ASSERT_EQ(rig.flush(changes), kResultOk);
    EXPECT_EQ(rig.state(), chunk) << "the bypass entered the chunk";

    String128 shown = {};
    ASSERT_EQ(rig.controller->getParamStringByValue(kBypassParamId, 1.0, shown), kResultOk);
    EXPECT_EQ(text(shown), "On");
    ASSERT_EQ(rig.controller->setParamNormalized(kBypassParamId, 1.0), kResultOk);
    MemoryStream saved;
    ASSERT_EQ(rig.controller->getControllerState(&saved), kResultOk);
    // Four letters and one byte for the switch.
    EXPECT_EQ(saved.bytes, (std::vector<uint8_t>{'V', 'O', 'K', 'C', 1}));

    ASSERT_EQ(rig.controller->setParamNormalized(kBypassParamId, 0.0), kResultOk);
    // Selecting a program while the switch is off shows that it does not turn it on.
    ASSERT_EQ(rig.controller->setParamNormalized(kProgramParamId, 5 / 32.0), kResultOk);
    EXPECT_EQ(rig.controller->getParamNormalized(kBypassParamId), 0.0) << "a program set the bypass";
    // Writing left the position at the end. Without the rewind the stream would read as empty,
    // which is accepted but leaves the switch at 0.
    saved.position = 0;
    ASSERT_EQ(rig.controller->setControllerState(&saved), kResultOk);
    EXPECT_EQ(rig.controller->getParamNormalized(kBypassParamId), 1.0);

    // An empty controller state (what a host kept before there was one) leaves the switch;
    // anything else that is not one is refused and leaves it too.
    for (const std::vector<uint8_t>& bytes :
         {std::vector<uint8_t>{}, std::vector<uint8_t>{'V', 'O', 'K'}, std::vector<uint8_t>{'V', 'O', 'K', 'C', 7},
          std::vector<uint8_t>{'X', 'O', 'K', 'C', 0}}) {
        MemoryStream stream(bytes);
        // In turn: empty, too short, a switch byte of 7, and a wrong first letter.
        EXPECT_EQ(rig.controller->setControllerState(&stream), bytes.empty() ? kResultOk : kResultFalse);
        // The switch is on from the restore above, so the last state, which carries 0, would show
        // if it were applied.
        EXPECT_EQ(rig.controller->getParamNormalized(kBypassParamId), 1.0);
    }
}

TEST_F(Vst3Controller, BypassSoundsAsTheFrameworksSwitch) {
    constexpr int32_t kBlock = 256;
    // 40 whole blocks. The loop hands over kBlock frames each time, so the length must stay a
    // multiple of it.
    const Stereo input = makePlucks(kBlock * 40);
    Stereo viaDoor = silence(input.frames()), viaFramework = silence(input.frames());
    // A copy, because process takes pointers to non-const samples.
    Stereo in = input;
    reference.hostSampleRate = kSampleRate;
    reference.hostBlockSize = kBlock;
    reference.setProgram(2);
    // Comes after the rate, block size and program are set, so the reference starts with them in
    // place.
    reference.resume();
    // The fixture's rig runs at its default rate and block size, so this test makes its own to
    // match the reference.
    Vst3Rig door(kSampleRate, kBlock);
    for (size_t b = 0; b * kBlock < input.frames(); ++b) {
        const size_t at = b * kBlock;
        ChangeList changes;
        if (b == 0) changes.add(kProgramParamId, 0, 2 / 32.0);
        // Both sides switch before block 10 is processed, that is at frame 2560, after ten blocks
        // of normal sound.
        if (b == 10) changes.add(kBypassParamId, 0, 1.0);
        if (b == 10) reference.setBypassed(true);
        float* i[2] = {in.left.data() + at, in.right.data() + at};
        float* o[2] = {viaDoor.left.data() + at, viaDoor.right.data() + at};
        float* r[2] = {viaFramework.left.data() + at, viaFramework.right.data() + at};
        ASSERT_EQ(door.process(i, o, kBlock, &changes, nullptr), kResultOk);
        reference.processBlock(i, r, kBlock, nullptr);
    }
    // No tolerance: -1 means that no sample differs between the two paths.
    EXPECT_EQ(firstDifference(viaDoor, viaFramework), -1);
    // Something above 0.01 must still sound after the switch, or the comparison could pass on
    // silence.
    EXPECT_GT(firstAbove(viaDoor, kBlock * 10, 0.01f), -1);
}

}  // namespace
}  // namespace vok::test
