// The dispatcher on a framework-only effect: every opcode with its return
// value and the exact bytes it writes.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "framework/TestPlugin.h"
#include "vst2/Instance.h"
#include "vst2/vst24.h"

namespace vok {
namespace {

// Plays the host for a VST 2 effect: a small wrapper creates the effect from a plugin factory,
// sends opcodes through its dispatcher and closes it when the wrapper goes out of scope. A table
// of rows covers calls that can be judged from one call on a fresh effect, by return value and
// buffer bytes. The tests after it cover sequences, where one call changes what a later one
// answers, and look directly at the plugin object behind the effect. The last group builds host
// event lists and follows them into the plugin's MIDI queue.
constexpr char kEffectName[] = "An effect name of 32 characters.";
constexpr char kVendorName[] =
    "A vendor name that goes on and on, well past the sixty-four characters a host sees";
constexpr char kFortyCharacters[] = "A parameter name that has forty letters.";
constexpr char kLongUnit[] = "a unit label that is longer than the thirty-one character limit";
constexpr char kLongProgramName[] = "A program name of thirty chars";
// The asserts pin the lengths because the expected strings below are cut by character count. An
// edited literal that became too short would no longer reach its limit, and the cutting tests
// would pass without cutting anything.
static_assert(sizeof kEffectName == 33, "a 32-character effect name");
static_assert(sizeof kFortyCharacters == 41, "a 40-character parameter name");
static_assert(sizeof kLongProgramName == 31, "a 30-character program name");
// More than 66 bytes including the terminator means at least 66 characters, so a copy limited to
// 64 has to drop some.
static_assert(sizeof kVendorName > 66, "a vendor name beyond the limit");

// These are parameter indexes, so their order must match the addParameter calls in DispatchPlugin.
// kCount is 5, the first index past the end, and the rows use it for range checks.
enum : int32_t { kOutput, kSpeed, kLong, kToggle, kSteps, kCount };

PluginDescriptor dispatchDescriptor() {
    PluginDescriptor d = test::testDescriptor();
    d.effectName = kEffectName;
    d.vendorName = kVendorName;
    return d;
}

// The plugin most tests run on. Each parameter brings out a different rule: a unit, a list of
// choices, texts that are too long, a switch that cannot be automated, and integer limits with
// fractions.
class DispatchPlugin : public test::TestPlugin {
public:
    explicit DispatchPlugin(const PluginDescriptor& d = dispatchDescriptor()) : TestPlugin(d) {
        addParameter(test::outputParameter());
        // The default is choice 7, which the display row expects to read as "1/8D". The list has
        // 12 entries, since the parameter properties report 0 to 11.
        addParameter(makeChoiceParameter("speed", "Speed", test::speedDivisions(), 7));
        ParameterInfo longOne = test::continuousParameter("long", 0, 1, 0, 40);
        longOne.name = kFortyCharacters;
        longOne.unit = kLongUnit;
        addParameter(longOne);
        ParameterInfo toggle = test::toggleParameter("bypass");
        toggle.name = "Bypass";
        toggle.automatable = false;
        addParameter(toggle);
        // The fractional limits are deliberate input for the integer conversion: the properties
        // test expects -3 and 10. Rounding would give -4 and 11, and flooring would give -4 for
        // the lower one.
        ParameterInfo steps = test::integerParameter("steps", -3.7f, 10.9f, 0);
        steps.name = "Steps";
        addParameter(steps);
        // Three programs make 0 to 2 the valid indexes. The middle name has 30 characters, so it
        // goes past the 24 that program names are cut to.
        for (const char* name : {"Alpha", kLongProgramName, "Gamma"}) {
            // Only the first two of the five parameters get a value here: -6 for the output and 2
            // for the speed.
            std::vector<float> values = {-6.0f, 2.0f};
            addProgram(name, values);
        }
    }
};

// Turns a plugin type into a plain function usable as a PluginFactory. It passes no arguments, so
// every type used with it needs a default constructor, and tests that vary the descriptor derive a
// small class for that purpose.
template <typename T>
Plugin* construct() {
    return new T();
}

// Owns one effect for the length of a scope. The destructor sends effClose and does nothing else,
// so releasing the effect rests on that opcode. Copying is deleted because two wrappers around one
// effect would close it twice.
class Instance {
public:
    explicit Instance(PluginFactory factory = construct<DispatchPlugin>)
        : effect(createInstance(nullptr, factory)) {}
    ~Instance() { effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f); }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    // Sends one opcode the way a host does, with zero or null for whatever the caller leaves out.
    // That keeps calls short, but opcodes that read the float, such as effSetSampleRate, need all
    // five arguments spelled out.
    intptr_t operator()(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                        float opt = 0.0f) {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    // Gives tests a view of state the dispatcher does not report, such as resetCount or
    // prepareCalls. The cast is unchecked, so it holds only while each factory builds a type
    // derived from test::TestPlugin, as those used here do.
    test::TestPlugin& plugin() { return *static_cast<test::TestPlugin*>(effect->object); }

    AEffect* effect;
};

// The fill value for buffers before a call. It is neither zero nor a character of the expected
// texts, so a byte that changed, a stray terminator included, shows up.
constexpr unsigned char kUntouched = 0x7F;
// Far longer than the longest expected text, the vendor name of 64 characters, so writes that run
// past the terminator land inside the buffer and are seen by the checks.
constexpr size_t kBufferSize = 160;

// Selects what the row passes as the pointer argument: nothing, the filled buffer for opcodes that
// write, or the row's text for opcodes that read a string.
enum class Ptr { Null, Buffer, Text };

// One dispatcher call and its outcome. In written, null and "" differ: null demands that no byte
// changes, while "" demands exactly one terminator at byte 0. Rows that pass no buffer must leave
// it null, since nothing could arrive there.
struct Row {
    const char* what;
    int32_t opcode;
    int32_t index;
    intptr_t value;
    Ptr ptr;
    const char* text;     // the input text for Ptr::Text
    intptr_t result;
    const char* written;  // what the buffer must hold afterwards; null when nothing is written
};

std::string prefix(const char* text, size_t n) { return std::string(text).substr(0, n); }

// These strings live at namespace scope because a Row keeps only the pointer from c_str(). A
// temporary would be gone by the time the test reads it. They also have to stand above the table
// so that they are initialized before it.
const std::string kParamName31 = prefix(kFortyCharacters, 31);
const std::string kUnit31 = prefix(kLongUnit, 31);
// "0." and 29 zeros make 31 characters, the cut-off display of the parameter named "long" at its
// default of 0.
const std::string kDisplay31 = "0." + std::string(29, '0');
const std::string kProgram24 = prefix(kLongProgramName, 24);
const std::string kVendor64 = prefix(kVendorName, 64);

class DispatcherTable : public ::testing::TestWithParam<Row> {};

// Runs one row on a fresh effect, so rows cannot influence each other and their order is free.
TEST_P(DispatcherTable, ReturnsAndWritesExactly) {
    const Row& row = GetParam();
    Instance instance;
    unsigned char buffer[kBufferSize];
    std::memset(buffer, kUntouched, sizeof buffer);
    void* ptr = nullptr;
    if (row.ptr == Ptr::Buffer) ptr = buffer;
    // The dispatcher takes a plain void pointer for input and output alike, hence the cast. The
    // texts are string literals, so an opcode that wrote through this pointer would cause
    // undefined behavior.
    if (row.ptr == Ptr::Text) ptr = const_cast<char*>(row.text);

    EXPECT_EQ(instance(row.opcode, row.index, row.value, ptr), row.result) << row.what;

    if (row.written == nullptr) {
        for (size_t i = 0; i < sizeof buffer; ++i) {
            // A fatal assertion ends the test at the first changed byte instead of reporting up to
            // 160 failures for one row.
            ASSERT_EQ(buffer[i], kUntouched) << row.what << ": byte " << i << " was written";
        }
        return;
    }
    const size_t length = std::strlen(row.written);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), length), row.written) << row.what;
    // The terminator is checked on its own because the string comparison covers only the
    // characters before it.
    EXPECT_EQ(buffer[length], 0) << row.what << ": terminator at " << length;
    // The rest must keep the fill value, which rules out padding the field with zeros as strncpy
    // does. For "Alpha", bytes 0 to 4 hold the text, byte 5 the terminator, and bytes 6 to 159
    // stay as they were.
    for (size_t i = length + 1; i < sizeof buffer; ++i) {
        ASSERT_EQ(buffer[i], kUntouched) << row.what << ": byte " << i << " after the terminator";
    }
}

// Some answers differ between opcodes that look alike. With a null pointer,
// effGetProgramNameIndexed and the effect, vendor and product names still return 1, while
// effGetProgramName and the parameter texts return 0. For effCanDo, -1 is a definite no to a known
// question and 0 means the text is not recognized; matching is exact, so "Bypass" and a trailing
// space both give 0. Typed text for a choice must be one of its labels: "1/8D" is accepted, the
// index "7" is not. Opcodes without a handler return 0 and write nothing.
INSTANTIATE_TEST_SUITE_P(
    Opcodes, DispatcherTable,
    ::testing::Values(
        Row{"effOpen", effOpen, 0, 0, Ptr::Buffer, nullptr, 0, nullptr},
        Row{"effSetProgramName", effSetProgramName, 0, 0, Ptr::Text, "Renamed", 0, nullptr},
        Row{"effBeginSetProgram", effBeginSetProgram, 0, 0, Ptr::Buffer, nullptr, 0, nullptr},
        Row{"effEndSetProgram", effEndSetProgram, 0, 0, Ptr::Buffer, nullptr, 0, nullptr},
        Row{"effGetVu", 9, 0, 0, Ptr::Buffer, nullptr, 0, nullptr},
        Row{"effEditGetRect", 13, 0, 0, Ptr::Buffer, nullptr, 0, nullptr},
        Row{"effIdentify", 22, 0, 0, Ptr::Buffer, nullptr, 0, nullptr},
        Row{"effGetErrorText", 46, 0, 0, Ptr::Buffer, nullptr, 0, nullptr},
        Row{"effBeginLoadProgram", 76, 0, 0, Ptr::Buffer, nullptr, 0, nullptr},
        Row{"opcode 80", 80, 0, 0, Ptr::Buffer, nullptr, 0, nullptr},
        Row{"opcode -1", -1, 0, 0, Ptr::Buffer, nullptr, 0, nullptr},
        Row{"opcode 1000", 1000, 0, 0, Ptr::Buffer, nullptr, 0, nullptr},

        Row{"effGetProgram", effGetProgram, 0, 0, Ptr::Null, nullptr, 0, nullptr},
        Row{"effGetProgramName", effGetProgramName, 0, 0, Ptr::Buffer, nullptr, 0, "Alpha"},
        Row{"effGetProgramName null", effGetProgramName, 0, 0, Ptr::Null, nullptr, 0, nullptr},

        Row{"label", effGetParamLabel, kOutput, 0, Ptr::Buffer, nullptr, 0, "dB"},
        Row{"empty label", effGetParamLabel, kSpeed, 0, Ptr::Buffer, nullptr, 0, ""},
        Row{"label cut at 31", effGetParamLabel, kLong, 0, Ptr::Buffer, nullptr, 0, kUnit31.c_str()},
        Row{"label index -1", effGetParamLabel, -1, 0, Ptr::Buffer, nullptr, 0, nullptr},
        Row{"label index count", effGetParamLabel, kCount, 0, Ptr::Buffer, nullptr, 0, nullptr},
        Row{"label null", effGetParamLabel, kOutput, 0, Ptr::Null, nullptr, 0, nullptr},

        Row{"display output", effGetParamDisplay, kOutput, 0, Ptr::Buffer, nullptr, 0, "0.0"},
        Row{"display choice", effGetParamDisplay, kSpeed, 0, Ptr::Buffer, nullptr, 0, "1/8D"},
        Row{"display cut at 31", effGetParamDisplay, kLong, 0, Ptr::Buffer, nullptr, 0,
            kDisplay31.c_str()},
        Row{"display toggle", effGetParamDisplay, kToggle, 0, Ptr::Buffer, nullptr, 0, "Off"},
        Row{"display integer", effGetParamDisplay, kSteps, 0, Ptr::Buffer, nullptr, 0, "0"},
        Row{"display index -1", effGetParamDisplay, -1, 0, Ptr::Buffer, nullptr, 0, nullptr},
        Row{"display index count", effGetParamDisplay, kCount, 0, Ptr::Buffer, nullptr, 0, nullptr},
        Row{"display null", effGetParamDisplay, kOutput, 0, Ptr::Null, nullptr, 0, nullptr},

        Row{"name", effGetParamName, kOutput, 0, Ptr::Buffer, nullptr, 0, "Output"},
        Row{"name cut at 31", effGetParamName, kLong, 0, Ptr::Buffer, nullptr, 0,
            kParamName31.c_str()},
        Row{"name index -1", effGetParamName, -1, 0, Ptr::Buffer, nullptr, 0, nullptr},
        Row{"name index count", effGetParamName, kCount, 0, Ptr::Buffer, nullptr, 0, nullptr},

        Row{"automatable", effCanBeAutomated, kOutput, 0, Ptr::Null, nullptr, 1, nullptr},
        Row{"not automatable", effCanBeAutomated, kToggle, 0, Ptr::Null, nullptr, 0, nullptr},
        Row{"automatable -1", effCanBeAutomated, -1, 0, Ptr::Null, nullptr, 0, nullptr},
        Row{"automatable count", effCanBeAutomated, kCount, 0, Ptr::Null, nullptr, 0, nullptr},

        Row{"typed -6 dB", effString2Parameter, kOutput, 0, Ptr::Text, "-6 dB", 1, nullptr},
        Row{"typed dB", effString2Parameter, kOutput, 0, Ptr::Text, "dB", 0, nullptr},
        Row{"typed 1/8D", effString2Parameter, kSpeed, 0, Ptr::Text, "1/8D", 1, nullptr},
        Row{"typed 7 for a choice", effString2Parameter, kSpeed, 0, Ptr::Text, "7", 0, nullptr},
        Row{"typed nan", effString2Parameter, kOutput, 0, Ptr::Text, "nan", 0, nullptr},
        Row{"typed index count", effString2Parameter, kCount, 0, Ptr::Text, "1", 0, nullptr},
        Row{"typed index -1", effString2Parameter, -1, 0, Ptr::Text, "1", 0, nullptr},
        Row{"typed null", effString2Parameter, kOutput, 0, Ptr::Null, nullptr, 0, nullptr},

        Row{"program 0 by index", effGetProgramNameIndexed, 0, 0, Ptr::Buffer, nullptr, 1, "Alpha"},
        Row{"program name cut at 24", effGetProgramNameIndexed, 1, 0, Ptr::Buffer, nullptr, 1,
            kProgram24.c_str()},
        Row{"last program", effGetProgramNameIndexed, 2, 0, Ptr::Buffer, nullptr, 1, "Gamma"},
        Row{"program past the end", effGetProgramNameIndexed, 3, 0, Ptr::Buffer, nullptr, 0, nullptr},
        Row{"program -1", effGetProgramNameIndexed, -1, 0, Ptr::Buffer, nullptr, 0, nullptr},
        Row{"program name null", effGetProgramNameIndexed, 0, 0, Ptr::Null, nullptr, 1, nullptr},

        Row{"input pin null", effGetInputProperties, 0, 0, Ptr::Null, nullptr, 0, nullptr},
        Row{"input pin -1", effGetInputProperties, -1, 0, Ptr::Buffer, nullptr, 0, nullptr},
        Row{"input pin 2", effGetInputProperties, 2, 0, Ptr::Buffer, nullptr, 0, nullptr},
        Row{"output pin 2", effGetOutputProperties, 2, 0, Ptr::Buffer, nullptr, 0, nullptr},
        Row{"parameter properties count", effGetParameterProperties, kCount, 0, Ptr::Buffer,
            nullptr, 0, nullptr},
        Row{"parameter properties -1", effGetParameterProperties, -1, 0, Ptr::Buffer, nullptr, 0,
            nullptr},
        Row{"parameter properties null", effGetParameterProperties, 0, 0, Ptr::Null, nullptr, 0,
            nullptr},

        Row{"category", effGetPlugCategory, 0, 0, Ptr::Null, nullptr, kPlugCategEffect, nullptr},
        Row{"effect name, 32 characters", effGetEffectName, 0, 0, Ptr::Buffer, nullptr, 1,
            kEffectName},
        Row{"effect name null", effGetEffectName, 0, 0, Ptr::Null, nullptr, 1, nullptr},
        Row{"vendor cut at 64", effGetVendorString, 0, 0, Ptr::Buffer, nullptr, 1,
            kVendor64.c_str()},
        Row{"vendor null", effGetVendorString, 0, 0, Ptr::Null, nullptr, 1, nullptr},
        Row{"product", effGetProductString, 0, 0, Ptr::Buffer, nullptr, 1, kEffectName},
        Row{"product null", effGetProductString, 0, 0, Ptr::Null, nullptr, 1, nullptr},
        Row{"vendor version", effGetVendorVersion, 0, 0, Ptr::Null, nullptr, 7, nullptr},
        Row{"tail size", effGetTailSize, 0, 0, Ptr::Null, nullptr, 4410, nullptr},
        Row{"VST version", effGetVstVersion, 0, 0, Ptr::Null, nullptr, 2400, nullptr},

        Row{"can receive events", effCanDo, 0, 0, Ptr::Text, "receiveVstEvents", -1, nullptr},
        Row{"can receive MIDI", effCanDo, 0, 0, Ptr::Text, "receiveVstMidiEvent", -1, nullptr},
        Row{"can send events", effCanDo, 0, 0, Ptr::Text, "sendVstEvents", -1, nullptr},
        Row{"can send MIDI", effCanDo, 0, 0, Ptr::Text, "sendVstMidiEvent", -1, nullptr},
        Row{"can receive time", effCanDo, 0, 0, Ptr::Text, "receiveVstTimeInfo", 1, nullptr},
        Row{"can bypass", effCanDo, 0, 0, Ptr::Text, "bypass", -1, nullptr},
        Row{"can offline", effCanDo, 0, 0, Ptr::Text, "offline", -1, nullptr},
        Row{"can Bypass", effCanDo, 0, 0, Ptr::Text, "Bypass", 0, nullptr},
        Row{"can with a trailing space", effCanDo, 0, 0, Ptr::Text, "receiveVstTimeInfo ", 0,
            nullptr},
        Row{"can empty", effCanDo, 0, 0, Ptr::Text, "", 0, nullptr},
        Row{"can null", effCanDo, 0, 0, Ptr::Null, nullptr, 0, nullptr},

        Row{"32-bit precision", effSetProcessPrecision, 0, kVstProcessPrecision32, Ptr::Null,
            nullptr, 1, nullptr},
        Row{"64-bit precision", effSetProcessPrecision, 0, kVstProcessPrecision64, Ptr::Null,
            nullptr, 0, nullptr},
        Row{"MIDI inputs", effGetNumMidiInputChannels, 0, 0, Ptr::Null, nullptr, 0, nullptr},
        Row{"MIDI outputs", effGetNumMidiOutputChannels, 0, 0, Ptr::Null, nullptr, 0, nullptr},

        Row{"events null", effProcessEvents, 0, 0, Ptr::Null, nullptr, 1, nullptr},
        Row{"chunk null", effGetChunk, 0, 0, Ptr::Null, nullptr, 0, nullptr},
        Row{"set chunk null", effSetChunk, 0, 100, Ptr::Null, nullptr, 0, nullptr},
        Row{"set chunk negative", effSetChunk, 0, -1, Ptr::Buffer, nullptr, 0, nullptr}));

TEST(Dispatcher, RecordWithoutObjectAnswersZeroToEverything) {
    Instance instance;
    // A copy of the record keeps the real dispatcher function but loses its plugin. The original
    // stays intact, so the wrapper can still close it at the end of the test.
    AEffect bare = *instance.effect;
    bare.object = nullptr;
    unsigned char buffer[kBufferSize];
    std::memset(buffer, kUntouched, sizeof buffer);
    // The range runs from below the first opcode to 81 and includes effClose, which must not try
    // to free this record on the stack. The buffer holds no valid structure for opcodes that read
    // one, so the object has to be checked before the pointer is used.
    for (int32_t opcode = -1; opcode <= 81; ++opcode) {
        EXPECT_EQ(bare.dispatcher(&bare, opcode, 0, 0, buffer, 0.0f), 0) << opcode;
    }
    for (unsigned char byte : buffer) ASSERT_EQ(byte, kUntouched);
    // A null record is refused as well, even for effGetVstVersion, which needs no plugin data and
    // otherwise answers 2400.
    EXPECT_EQ(bare.dispatcher(nullptr, effGetVstVersion, 0, 0, nullptr, 0.0f), 0);
}

// The table row shows only that the call returns 0. Here the stored name is read back to show that
// the request is ignored.
TEST(Dispatcher, SetProgramNameRenamesNothing) {
    Instance instance;
    instance(effSetProgramName, 0, 0, const_cast<char*>("Renamed"));
    EXPECT_EQ(instance.plugin().programs[0].name, "Alpha");
}

// effSetProgram returns 0 whether or not it accepts the index, so the outcome has to be read from
// effGetProgram and from the reset flag.
TEST(Dispatcher, SetProgramSelectsAndNamesFollow) {
    Instance instance;
    EXPECT_EQ(instance(effSetProgram, 0, 2), 0);
    EXPECT_EQ(instance(effGetProgram), 2);
    EXPECT_TRUE(instance.plugin().resetRequested.load());
    // The program stores -6 dB. With 0 dB at 24/36 of the range, as the chunk test expects, the
    // range is 36 dB wide from -24, and (-6 + 24) / 36 is 0.5.
    EXPECT_EQ(instance.plugin().getParameterNormalized(kOutput), 0.5f);
    // Room for the 24 characters a program name may have, plus the terminator.
    char name[25];
    instance(effGetProgramName, 0, 0, name);
    EXPECT_STREQ(name, "Gamma");

    // The valid change above raised the flag, so it is lowered here. Otherwise the last check
    // could not tell whether an invalid index raises it again.
    instance.plugin().resetRequested.store(false);
    // The value 3 is the first index past the three programs. Each refused index must leave
    // program 2 selected.
    for (intptr_t invalid : {intptr_t(-1), intptr_t(3), intptr_t(33)}) {
        EXPECT_EQ(instance(effSetProgram, 0, invalid), 0);
        EXPECT_EQ(instance(effGetProgram), 2) << invalid;
    }
    EXPECT_FALSE(instance.plugin().resetRequested.load());
}

// Checks which opcodes narrow the pointer-sized value to 32 bits and which test all of it. Every
// value has a bit set above the low 32, so the two treatments give different results.
TEST(Dispatcher, PointerSizedValuesFollowTheirRules) {
    // Skipping at run time lets the test compile for 32-bit targets, where the casts below would
    // simply lose the high bit.
    if (sizeof(intptr_t) < 8) GTEST_SKIP() << "values are 32 bits wide on this target";
    // The shift is done in an unsigned 64-bit type, as shifting an int by 32 would be undefined.
    // The low half is zero.
    const intptr_t high = static_cast<intptr_t>(uint64_t(1) << 32);
    Instance instance;
    instance(effSetProgram, 0, high | 1);
    EXPECT_EQ(instance(effGetProgram), 1) << "the low 32 bits select the program";
    instance(effSetBlockSize, 0, high | 256);
    EXPECT_EQ(instance.plugin().hostBlockSize, 256);
    // Narrowed to 32 bits this would be 0, the same as kVstProcessPrecision32, and be answered
    // with 1. The 0 shows that the comparison uses the full width.
    EXPECT_EQ(instance(effSetProcessPrecision, 0, high), 0) << "the whole value is tested";
    // Narrowed, this value would read as 0 and mean suspend. The reset count of 1 shows that it
    // was taken as resume.
    instance(effMainsChanged, 0, high);
    EXPECT_EQ(instance.plugin().resetCount, 1) << "any non-zero value resumes";
    EXPECT_EQ(instance(effSetChunk, 0, static_cast<intptr_t>(uint64_t(1) << 63),
                       instance.plugin().chunkBuffer.data()),
              0);
}

// A plugin without programs presents one program called "Default" at index 0. Index 1 is already
// out of range, and selecting program 0 asks for no reset.
TEST(Dispatcher, ProgramNamesWithoutPrograms) {
    Instance instance(construct<test::TestPlugin>);
    char name[25];
    std::memset(name, kUntouched, sizeof name);
    EXPECT_EQ(instance(effGetProgramName, 0, 0, name), 0);
    EXPECT_STREQ(name, "Default");
    // The buffer is filled again before each call, since a "Default" left by the previous one
    // would otherwise pass for a fresh write.
    std::memset(name, kUntouched, sizeof name);
    EXPECT_EQ(instance(effGetProgramNameIndexed, 0, 0, name), 1);
    EXPECT_STREQ(name, "Default");
    std::memset(name, kUntouched, sizeof name);
    EXPECT_EQ(instance(effGetProgramNameIndexed, 1, 0, name), 0);
    EXPECT_EQ(static_cast<unsigned char>(name[0]), kUntouched);
    EXPECT_EQ(instance(effGetProgramNameIndexed, 0, 0, nullptr), 1);
    instance(effSetProgram, 0, 0);
    EXPECT_FALSE(instance.plugin().resetRequested.load());
}

TEST(Dispatcher, CurrentProgramOutsideTheListNamesNothing) {
    Instance instance;
    // Set directly, because effSetProgram would refuse 9. The name must then come out as an empty
    // string, with the terminator as the only byte written.
    instance.plugin().currentProgram = 9;
    char name[25];
    std::memset(name, kUntouched, sizeof name);
    EXPECT_EQ(instance(effGetProgramName, 0, 0, name), 0);
    EXPECT_EQ(name[0], '\0');
    EXPECT_EQ(static_cast<unsigned char>(name[1]), kUntouched);
}

// Follows typed text through to the stored value: "-6 dB" becomes 0.5 on the normalized scale, and
// "1/4" becomes 8, its position in the list of choices. The refused "7" leaves that 8 in place.
TEST(Dispatcher, TypedEntrySetsThePlainValue) {
    Instance instance;
    EXPECT_EQ(instance(effString2Parameter, kOutput, 0, const_cast<char*>("-6 dB")), 1);
    EXPECT_EQ(instance.effect->getParameter(instance.effect, kOutput), 0.5f);
    EXPECT_EQ(instance(effString2Parameter, kSpeed, 0, const_cast<char*>("1/4")), 1);
    EXPECT_EQ(instance.plugin().plainValue(kSpeed), 8.0f);
    EXPECT_EQ(instance(effString2Parameter, kSpeed, 0, const_cast<char*>("7")), 0);
    EXPECT_EQ(instance.plugin().plainValue(kSpeed), 8.0f);
}

// A new sample rate or block size is only stored and marks the plugin as not prepared. The
// preparation itself waits for the next resume, so several changes in a row cost one prepare call.
TEST(Dispatcher, SampleRateAndBlockSizeOnlyClearPrepared) {
    Instance instance;
    test::TestPlugin& plugin = instance.plugin();
    instance(effMainsChanged, 0, 1);
    ASSERT_TRUE(plugin.prepared);
    EXPECT_EQ(instance(effSetSampleRate, 0, 0, nullptr, 48000.0f), 0);
    EXPECT_EQ(plugin.hostSampleRate, 48000.0);
    EXPECT_FALSE(plugin.prepared);
    EXPECT_EQ(plugin.prepareCalls.size(), 1u);
    EXPECT_EQ(instance(effSetBlockSize, 0, 512), 0);
    EXPECT_EQ(plugin.hostBlockSize, 512);
    EXPECT_EQ(plugin.prepareCalls.size(), 1u);

    plugin.prepareCalls.clear();
    plugin.resetCount = 0;
    // The first resume prepares with both new settings. The second finds the plugin prepared and
    // skips that step, yet still resets: one prepare call, two resets.
    instance(effMainsChanged, 0, 1);
    instance(effMainsChanged, 0, 1);
    ASSERT_EQ(plugin.prepareCalls.size(), 1u);
    EXPECT_EQ(plugin.prepareCalls[0].sampleRate, 48000.0);
    EXPECT_EQ(plugin.prepareCalls[0].maxBlockSize, 512);
    EXPECT_EQ(plugin.resetCount, 2);

    // 44100.5 is exactly representable as a float, so it can be compared for equality after
    // widening to double.
    instance(effSetSampleRate, 0, 0, nullptr, 44100.5f);
    EXPECT_EQ(plugin.hostSampleRate, 44100.5) << "the float rate, widened";
    instance(effSetBlockSize, 0, 64);
    instance(effMainsChanged, 0, 1);
    // Two settings changed since the last resume, but the count rises only from 1 to 2.
    EXPECT_EQ(plugin.prepareCalls.size(), 2u);
}

// Suspending neither resets nor prepares, and it keeps queued MIDI. The queue is emptied on resume
// instead, so events left from before a pause do not sound afterwards.
TEST(Dispatcher, SuspendChangesNothing) {
    Instance instance;
    test::TestPlugin& plugin = instance.plugin();
    plugin.midiQueueCount = 2;
    EXPECT_EQ(instance(effMainsChanged, 0, 0), 0);
    EXPECT_EQ(plugin.resetCount, 0);
    EXPECT_TRUE(plugin.prepareCalls.empty());
    EXPECT_EQ(plugin.midiQueueCount, 2);
    EXPECT_EQ(instance(effMainsChanged, 0, 1), 0);
    EXPECT_EQ(plugin.midiQueueCount, 0);
}

// The host receives the address of a buffer the plugin owns and the size as the return value. It
// must not free that memory, and it has to copy the content before asking again, because the next
// effGetChunk refills the same buffer.
TEST(Dispatcher, GetChunkHandsOutTheChunkBuffer) {
    Instance instance;
    void* address = nullptr;
    const intptr_t size = instance(effGetChunk, 0, 0, &address);
    const std::vector<uint8_t>& chunk = instance.plugin().chunkBuffer;
    ASSERT_EQ(size, static_cast<intptr_t>(chunk.size()));
    EXPECT_EQ(address, chunk.data());
    EXPECT_EQ(std::memcmp(address, "VOKP", 4), 0);
    // The copy is needed for both comparisons: first to show that a parameter change leaves the
    // handed-out bytes alone, then to show that the next request does pick the change up.
    const std::vector<uint8_t> copy(chunk);
    instance.effect->setParameter(instance.effect, kOutput, 0.0f);
    EXPECT_EQ(std::memcmp(address, copy.data(), copy.size()), 0)
        << "the content holds until the next effGetChunk";
    // From here on only the new address is read, since the second request may have moved the
    // buffer and left the first address dangling.
    void* bank = nullptr;
    EXPECT_EQ(instance(effGetChunk, 1, 0, &bank), size) << "bank and program chunks are the same";
    EXPECT_NE(std::memcmp(bank, copy.data(), copy.size()), 0);
}

TEST(Dispatcher, SetChunkRestoresAndRefusesNegativeSizes) {
    Instance source;
    source.effect->setParameter(source.effect, kOutput, 0.123f);
    source.effect->setParameter(source.effect, kSpeed, 0.9f);
    void* address = nullptr;
    const intptr_t size = source(effGetChunk, 0, 0, &address);
    // The bytes are copied out, as a host saving a project would do, so the restore does not
    // depend on the source's buffer.
    const std::vector<uint8_t> chunk(static_cast<uint8_t*>(address),
                                     static_cast<uint8_t*>(address) + size);

    Instance target;
    // The third value is the chunk's true size negated, which code that ignored the sign would
    // accept. INTPTR_MIN has no positive counterpart, so negating it would overflow.
    for (intptr_t negative : {intptr_t(-1), INTPTR_MIN, -static_cast<intptr_t>(chunk.size())}) {
        EXPECT_EQ(target(effSetChunk, 0, negative, const_cast<uint8_t*>(chunk.data())), 0);
    }
    // Still the default, so the refused calls changed nothing. The missing reset request below
    // confirms it.
    EXPECT_EQ(target.effect->getParameter(target.effect, kOutput), 24.0f / 36.0f);
    EXPECT_FALSE(target.plugin().resetRequested.load());
    EXPECT_EQ(target(effSetChunk, 1, size, const_cast<uint8_t*>(chunk.data())), 1);
    EXPECT_EQ(target.effect->getParameter(target.effect, kOutput), 0.123f);
    // The speed has 12 choices and 0.9 lies between two of them (0.9 * 11 = 9.9). Exact equality
    // means the normalized value is saved and restored without snapping to a choice.
    EXPECT_EQ(target.effect->getParameter(target.effect, kSpeed), 0.9f);
    EXPECT_TRUE(target.plugin().resetRequested.load());
    // The start of a valid chunk is not enough: 11 of its bytes are refused.
    EXPECT_EQ(target(effSetChunk, 0, 11, const_cast<uint8_t*>(chunk.data())), 0);
}

TEST(Dispatcher, InputAndOutputPins) {
    struct Pin {
        int32_t opcode;
        int32_t index;
        const char* label;
        const char* shortLabel;
        int32_t flags;
    };
    const Pin pins[] = {{effGetInputProperties, 0, "In 1", "In1", 3},
                        {effGetInputProperties, 1, "In 2", "In2", 1},
                        {effGetOutputProperties, 0, "Out 1", "Out1", 3},
                        {effGetOutputProperties, 1, "Out 2", "Out2", 1}};
    Instance instance;
    for (const Pin& pin : pins) {
        VstPinProperties record;
        // Filling with 0xAB makes any field the dispatcher forgets differ from the zeroed
        // expectation. The whole record is compared, so the bytes behind each label's terminator
        // must be zero too.
        std::memset(&record, 0xAB, sizeof record);
        ASSERT_EQ(instance(pin.opcode, pin.index, 0, &record), 1);
        VstPinProperties expected;
        std::memset(&expected, 0, sizeof expected);
        std::strcpy(expected.label, pin.label);
        std::strcpy(expected.shortLabel, pin.shortLabel);
        expected.flags = pin.flags;
        EXPECT_EQ(std::memcmp(&record, &expected, sizeof record), 0) << pin.label;
    }
}

// Two million outputs give pin numbers of seven digits, enough to overflow the short label. With
// no inputs, input pin 0 is already out of range.
PluginDescriptor manyOutputs() {
    PluginDescriptor d = dispatchDescriptor();
    d.numInputs = 0;
    d.numOutputs = 2000000;
    return d;
}

TEST(Dispatcher, PinPairsAndShortLabelLimit) {
    struct Many : DispatchPlugin {
        Many() : DispatchPlugin(manyOutputs()) {}
    };
    Instance instance(construct<Many>);
    VstPinProperties record;
    EXPECT_EQ(instance(effGetInputProperties, 0, 0, &record), 0);
    // Pins pair up as even and odd indexes. The first of a pair reports 3 and the second 1, and
    // the rule holds up to the last pair, 1999998 and 1999999.
    for (int32_t index : {2, 3, 1999998}) {
        ASSERT_EQ(instance(effGetOutputProperties, index, 0, &record), 1);
        EXPECT_EQ(record.flags, index % 2 == 0 ? 3 : 1) << index;
    }
    // Indexes start at 0 but labels at 1, so index 1999999 is "Out 2000000". The short form would
    // need 10 characters, and only 7 fit beside the terminator.
    ASSERT_EQ(instance(effGetOutputProperties, 1999999, 0, &record), 1);
    EXPECT_STREQ(record.label, "Out 2000000");
    EXPECT_STREQ(record.shortLabel, "Out2000") << "8 bytes with the terminator";
    EXPECT_EQ(record.flags, 1);
}

TEST(Dispatcher, OddPinCountLeavesTheLastPinMono) {
    struct Three : DispatchPlugin {
        static PluginDescriptor descriptor() {
            PluginDescriptor d = dispatchDescriptor();
            d.numOutputs = 3;
            return d;
        }
        Three() : DispatchPlugin(descriptor()) {}
    };
    Instance instance(construct<Three>);
    VstPinProperties record;
    // Index 2 is even and would start a pair, but pin 3 does not exist, so it reports 1 rather
    // than 3.
    ASSERT_EQ(instance(effGetOutputProperties, 2, 0, &record), 1);
    EXPECT_EQ(record.flags, 1);
}

// Expected content of a parameter record. Fields not listed here must be zero, and step stands for
// both the normal and the large integer step.
struct PropertiesCase {
    int32_t index;
    const char* label;
    const char* shortLabel;
    int32_t flags;
    int32_t minInteger;
    int32_t maxInteger;
    int32_t step;
};

// Only the choice and the integer parameter fill the integer limits and steps, with flags 0xA. The
// toggle has flags 1 and the continuous ones 0. The full name of 40 characters fits the label
// here, although effGetParamName cuts it at 31, and the short label keeps 7 characters.
TEST(Dispatcher, ParameterPropertiesByteForByte) {
    const PropertiesCase cases[] = {
        {kOutput, "Output", "Output", 0, 0, 0, 0},
        {kSpeed, "Speed", "Speed", 0xA, 0, 11, 1},
        {kLong, kFortyCharacters, "A param", 0, 0, 0, 0},
        {kToggle, "Bypass", "Bypass", 1, 0, 0, 0},
        {kSteps, "Steps", "Steps", 0xA, -3, 10, 1},
    };
    Instance instance;
    for (const PropertiesCase& c : cases) {
        VstParameterProperties record;
        std::memset(&record, 0xAB, sizeof record);
        ASSERT_EQ(instance(effGetParameterProperties, c.index, 0, &record), 1) << c.label;
        VstParameterProperties expected;
        std::memset(&expected, 0, sizeof expected);
        std::strcpy(expected.label, c.label);
        std::strcpy(expected.shortLabel, c.shortLabel);
        expected.flags = c.flags;
        expected.minInteger = c.minInteger;
        expected.maxInteger = c.maxInteger;
        expected.stepInteger = c.step;
        expected.largeStepInteger = c.step;
        EXPECT_EQ(std::memcmp(&record, &expected, sizeof record), 0) << c.label;
    }
}

// A synth counts as a MIDI receiver even when midiInput is false, as the second case shows: 16
// input channels and a yes to both receive questions. Output depends on midiOutput alone.
TEST(Dispatcher, MidiCapabilitiesFollowTheDescriptor) {
    struct Case {
        bool isSynth, midiInput, midiOutput;
        intptr_t category, receive, send, inputs, outputs;
    };
    const Case cases[] = {{false, false, false, 1, -1, -1, 0, 0},
                          {true, false, false, 2, 1, -1, 16, 0},
                          {false, true, false, 1, 1, -1, 16, 0},
                          {false, false, true, 1, -1, 1, 0, 16}};
    // Static because a class defined inside a function cannot use the function's ordinary local
    // variables, and the factory takes no arguments. It has to hold the case's values before the
    // Instance is built, since Described reads it in its constructor.
    static PluginDescriptor current;
    for (const Case& c : cases) {
        current = dispatchDescriptor();
        current.isSynth = c.isSynth;
        current.midiInput = c.midiInput;
        current.midiOutput = c.midiOutput;
        struct Described : DispatchPlugin {
            Described() : DispatchPlugin(current) {}
        };
        Instance instance(construct<Described>);
        EXPECT_EQ(instance(effGetPlugCategory), c.category);
        for (const char* text : {"receiveVstEvents", "receiveVstMidiEvent"}) {
            EXPECT_EQ(instance(effCanDo, 0, 0, const_cast<char*>(text)), c.receive) << text;
        }
        for (const char* text : {"sendVstEvents", "sendVstMidiEvent"}) {
            EXPECT_EQ(instance(effCanDo, 0, 0, const_cast<char*>(text)), c.send) << text;
        }
        EXPECT_EQ(instance(effGetNumMidiInputChannels), c.inputs);
        EXPECT_EQ(instance(effGetNumMidiOutputChannels), c.outputs);
        // The synth bit 0x100 is the only difference between the two flag values.
        EXPECT_EQ(instance.effect->flags, c.isSynth ? 0x130 : 0x30);
    }
}

// Host-side event lists of any length, laid out as VstEvents expects.
class HostEvents {
public:
    // Builds the event as a VstMidiEvent and copies its bytes into the generic VstEvent that the
    // list stores. Copying avoids reading one type through a pointer to the other.
    void midi(int32_t deltaFrames, uint8_t status, uint8_t data1 = 0, uint8_t data2 = 0) {
        VstEvent event = {};
        VstMidiEvent midiEvent = {};
        midiEvent.type = kVstMidiType;
        midiEvent.byteSize = sizeof(VstMidiEvent);
        midiEvent.deltaFrames = deltaFrames;
        midiEvent.midiData[0] = static_cast<char>(status);
        midiEvent.midiData[1] = static_cast<char>(data1);
        midiEvent.midiData[2] = static_cast<char>(data2);
        std::memcpy(&event, &midiEvent, sizeof event);
        events.push_back(event);
        // One entry per event, in step with the events vector. Every method that appends must add
        // to both, or list() would pair events with the wrong mark.
        present.push_back(true);
    }
    void other(int32_t type) {
        VstEvent event = {};
        event.type = type;
        event.deltaFrames = 3;
        events.push_back(event);
        present.push_back(true);
    }
    // Adds an unused event as a placeholder so both vectors keep the same length. In the finished
    // list this position holds a null pointer.
    void null() {
        events.emplace_back();
        present.push_back(false);
    }
    // Builds the header and pointer array in one zeroed byte block, because the list can be longer
    // than the array VstEvents declares. Five events with 8-byte pointers take the array's offset
    // plus 40 bytes plus 16 spare. The result points into this object's vectors, so it becomes
    // invalid when an event is added or list() runs again.
    VstEvents* list() {
        storage.assign(offsetof(VstEvents, events) + events.size() * sizeof(VstEvent*) + 16, 0);
        VstEvents* header = reinterpret_cast<VstEvents*>(storage.data());
        header->numEvents = static_cast<int32_t>(events.size());
        VstEvent** pointers = reinterpret_cast<VstEvent**>(storage.data() + offsetof(VstEvents, events));
        for (size_t i = 0; i < events.size(); ++i) pointers[i] = present[i] ? &events[i] : nullptr;
        return header;
    }
    std::vector<VstEvent> events;
    std::vector<bool> present;
    std::vector<uint8_t> storage;
};

// Rebuilds the list on every call, so a HostEvents can be sent repeatedly or extended between
// calls.
intptr_t sendEvents(Instance& instance, HostEvents& host) {
    return instance(effProcessEvents, 0, 0, host.list());
}

// Of five entries only the two MIDI events are queued, and the call still returns 1. They keep
// their order of arrival and are not sorted by time: the event at 10 stays ahead of the one moved
// from -5 to 0.
TEST(ProcessEvents, QueuesMidiInOrderAndSkipsTheRest) {
    Instance instance;
    HostEvents host;
    host.midi(10, 0x90, 60, 100);
    host.other(kVstSysExType);
    host.null();
    host.midi(-5, 0x80, 60, 0);
    host.other(99);
    EXPECT_EQ(sendEvents(instance, host), 1);
    const Plugin& plugin = instance.plugin();
    ASSERT_EQ(plugin.midiQueueCount, 2);
    EXPECT_EQ(plugin.midiQueue[0].deltaFrames, 10);
    EXPECT_EQ(plugin.midiQueue[0].status, 0x90);
    EXPECT_EQ(plugin.midiQueue[0].data1, 60);
    EXPECT_EQ(plugin.midiQueue[0].data2, 100);
    EXPECT_EQ(plugin.midiQueue[0].length, 3);
    EXPECT_EQ(plugin.midiQueue[1].deltaFrames, 0) << "negative offsets become 0";
    EXPECT_EQ(plugin.midiQueue[1].status, 0x80);
}

// Status 0xC0 to 0xDF gives 2 bytes and other values below 0xF0 give 3, even 0x45 and 0x00, which
// are no status bytes. From 0xF0 up it goes by single value: 0xF2 has 3, 0xF1 and 0xF3 have 2, and
// the others tried here have 1.
TEST(ProcessEvents, LengthFollowsTheStatusByte) {
    const std::pair<uint8_t, uint8_t> cases[] = {{0xF2, 3}, {0xF3, 2}, {0xF1, 2}, {0xF8, 1},
                                                 {0xF0, 1}, {0xFF, 1}, {0xC5, 2}, {0xD0, 2},
                                                 {0xDF, 2}, {0xC0, 2}, {0x90, 3}, {0xE0, 3},
                                                 {0xBF, 3}, {0x45, 3}, {0x00, 3}};
    Instance instance;
    HostEvents host;
    for (const auto& c : cases) host.midi(0, c.first);
    sendEvents(instance, host);
    const Plugin& plugin = instance.plugin();
    ASSERT_EQ(plugin.midiQueueCount, static_cast<int32_t>(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(plugin.midiQueue[i].length, cases[i].second) << std::hex << int(cases[i].first);
    }
}

TEST(ProcessEvents, FullQueueDropsEventsUntilABlockEmptiesIt) {
    Instance instance;
    HostEvents host;
    // Six events more than the queue holds. The offset doubles as a serial number, and the modulo
    // keeps the data byte within the 0 to 127 that MIDI allows.
    for (int i = 0; i < 1030; ++i) host.midi(i, 0x90, static_cast<uint8_t>(i % 128));
    EXPECT_EQ(sendEvents(instance, host), 1);
    test::TestPlugin& plugin = instance.plugin();
    EXPECT_EQ(plugin.midiQueueCount, 1024);
    // The last slot holds number 1023, so the newest events (1024 to 1029) are dropped and the
    // older ones are not overwritten.
    EXPECT_EQ(plugin.midiQueue[1023].deltaFrames, 1023);
    HostEvents more;
    more.midi(0, 0x90);
    EXPECT_EQ(sendEvents(instance, more), 1);
    EXPECT_EQ(plugin.midiQueueCount, 1024);

    float left[8] = {}, right[8] = {};
    float* buffers[2] = {left, right};
    // Processing a block hands over the whole queue and empties it, although most offsets lie far
    // beyond these 8 samples. The same buffers serve as input and output.
    instance.effect->processReplacing(instance.effect, buffers, buffers, 8);
    EXPECT_EQ(plugin.blocks.back().events.size(), 1024u);
    EXPECT_EQ(plugin.midiQueueCount, 0);
    // With the queue empty again, the same kind of event that was dropped before is accepted.
    sendEvents(instance, more);
    EXPECT_EQ(plugin.midiQueueCount, 1);
}

TEST(ProcessEvents, EmptyListsQueueNothing) {
    Instance instance;
    HostEvents host;
    // The list contains a real event while its count is overwritten with 0 and -3. Code that
    // ignored the count, or read -3 as a large unsigned number, would queue it.
    host.midi(0, 0x90);
    VstEvents* list = host.list();
    for (int32_t count : {0, -3}) {
        list->numEvents = count;
        EXPECT_EQ(instance(effProcessEvents, 0, 0, list), 1);
    }
    EXPECT_EQ(instance.plugin().midiQueueCount, 0);
}

}  // namespace
}  // namespace vok
