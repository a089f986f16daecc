// The built plug-in as a host sees it: loaded with dlopen, created through its
// one exported function and driven only through the effect record.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "vst2/vst24.h"

namespace {

using Entry = AEffect* (*)(audioMasterCallback);

// Valid indices are 0 to 21; the tests use 22 as the first index past the end.
constexpr int32_t kParameterCount = 22;
constexpr int32_t kProgramCount = 33;

// Parameter ids in index order. Their spelling and order go byte for byte into the chunk that
// defaultChunk builds, so a change here changes the expected state format.
const char* const kIds[kParameterCount] = {
    "output", "effect", "mode",  "mix",   "amt1",  "amt2",  "amt3",  "amt4",
    "amt5",   "amt6",   "amt7",  "amt8",  "amt9",  "amt10", "amt11", "amt12",
    "amt13",  "amt14",  "amt15", "amt16", "speed", "feedback"};

// Display names in the same index order as kIds. Entries 4 to 19 are also the sixteen choices of
// parameter 1, from Clean to Ghost.
const char* const kNames[kParameterCount] = {
    "Output",  "Effect",   "Mode",       "Mix",     "Clean",   "Ping Pong", "Tape",   "Lofi",
    "Dark",    "Filter Sweep", "Pitch Up", "Pitch Down", "Reverse", "Distort", "Rota",
    "Vibrato", "Split",    "Ducked",     "Glitch",  "Ghost",   "Speed",     "Feedback"};

// Comparing bits instead of values tells -0.0 from 0.0 and accepts no rounding. The copy through
// memcpy avoids reading a float through a pointer of another type.
uint32_t bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Holds the loaded plug-in for the process. When the file cannot be loaded or the symbol is
// absent, entry stays null, and the fixtures check for that before an Effect is built.
struct Library {
    Library() {
        // RTLD_NOW resolves undefined functions at load, so a missing one shows up as a null
        // handle here and not as a crash in some later call. RTLD_LOCAL keeps the plug-in's
        // symbols from serving libraries loaded afterwards.
        handle = dlopen(VESPERINE_SO_PATH, RTLD_NOW | RTLD_LOCAL);
        if (handle != nullptr) entry = reinterpret_cast<Entry>(dlsym(handle, "VSTPluginMain"));
    }
    ~Library() {
        if (handle != nullptr) dlclose(handle);
    }
    void* handle = nullptr;
    Entry entry = nullptr;
};

Library& library() {
    // Loaded on first use and kept until the process ends. Whatever the library remembers across
    // instances, such as the rate behind the tail answer, therefore carries over from one test to
    // the next.
    static Library loaded;
    return loaded;
}

// Both counters are shared by all instances that use answeringHost, so a test sets the one it
// reads to zero just before the calls it wants to count.
int versionQuestions = 0;
int timeQuestions = 0;
// Handed out by address, so a test fills it before processing and the effect sees the values
// current at the time of the call.
VstTimeInfo hostTime = {};

intptr_t answeringHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    if (opcode == audioMasterVersion) {
        ++versionQuestions;
        return 2400;
    }
    if (opcode == audioMasterGetTime) {
        ++timeQuestions;
        return reinterpret_cast<intptr_t>(&hostTime);
    }
    return 0;
}

// Answers 0 to the version question as well, which is what makes VSTPluginMain return no record.
intptr_t refusingHost(AEffect*, int32_t, int32_t, intptr_t, void*, float) { return 0; }

// One instance of the real effect, closed at the end of its scope.
class Effect {
public:
    // Calls through library().entry without a check, so the test must have established that it is
    // not null. The record itself may be null; the destructor allows for that, but the call
    // operator, get, set and chunk do not.
    explicit Effect(audioMasterCallback host = answeringHost) : effect(library().entry(host)) {}
    ~Effect() {
        if (effect != nullptr) effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    }
    // A copy would send effClose twice to the same record.
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    intptr_t operator()(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                        float opt = 0.0f) {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    std::string text(int32_t opcode, int32_t index = 0) {
        char buffer[128];
        // Filled with a non-zero byte, so that an empty answer can come only from a terminator the
        // effect wrote itself.
        std::memset(buffer, 0x7F, sizeof buffer);
        (*this)(opcode, index, 0, buffer);
        return buffer;
    }
    float get(int32_t index) { return effect->getParameter(effect, index); }
    void set(int32_t index, float value) { effect->setParameter(effect, index, value); }
    std::vector<uint8_t> chunk() {
        void* address = nullptr;
        const intptr_t size = (*this)(effGetChunk, 0, 0, &address);
        // The effect returns a size and the address of the bytes. They are copied at once, so the
        // result stays usable after the instance is closed.
        return std::vector<uint8_t>(static_cast<uint8_t*>(address),
                                    static_cast<uint8_t*>(address) + size);
    }

    AEffect* effect;
};

class Abi : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests of this fixture
    // can build an Effect without checking the entry again.
    void SetUp() override {
        ASSERT_NE(library().handle, nullptr) << dlerror();
        ASSERT_NE(library().entry, nullptr) << "VSTPluginMain is not exported";
    }
};

void expectRecordOfThisEffect(const AEffect* effect) {
    // A fatal assertion in a helper returns from the helper alone; the calling test goes on. It
    // stops the reads below from going through a null record.
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->magic, 0x56737450);
    EXPECT_NE(effect->dispatcher, nullptr);
    // There is no accumulating entry, so a host has to use processReplacing.
    EXPECT_EQ(effect->process, nullptr);
    EXPECT_NE(effect->setParameter, nullptr);
    EXPECT_NE(effect->getParameter, nullptr);
    EXPECT_EQ(effect->numPrograms, kProgramCount);
    EXPECT_EQ(effect->numParams, kParameterCount);
    EXPECT_EQ(effect->numInputs, 2);
    EXPECT_EQ(effect->numOutputs, 2);
    EXPECT_EQ(effect->flags, 0x30);
    EXPECT_EQ(effect->resvd1, 0);
    EXPECT_EQ(effect->resvd2, 0);
    EXPECT_EQ(effect->initialDelay, 0);
    EXPECT_EQ(effect->realQualities, 0);
    EXPECT_EQ(effect->offQualities, 0);
    EXPECT_EQ(effect->ioRatio, 1.0f);
    EXPECT_NE(effect->object, nullptr);
    EXPECT_EQ(effect->user, nullptr);
    // The four characters run from the highest byte down: 0x51, 0x5A, 0x56, 0x52 give 0x515A5652.
    EXPECT_EQ(effect->uniqueID, ('Q' << 24) | ('Z' << 16) | ('V' << 8) | 'R');
    EXPECT_EQ(effect->version, 1100);
    EXPECT_NE(effect->processReplacing, nullptr);
    EXPECT_EQ(effect->processDoubleReplacing, nullptr);
    for (char byte : effect->future) EXPECT_EQ(byte, 0);
}

// Runs first, before any instance of this process has been prepared at another rate.
TEST_F(Abi, FirstInstanceAnswersTheTailAt44100) {
    Effect effect;
    // 12 s at 44100 Hz are 12 * 44100 = 529200 frames, answered without any rate having been set.
    // The test relies on GoogleTest running a suite in the order of definition; an earlier prepare
    // at 48000 would give 576000.
    EXPECT_EQ(effect(effGetTailSize), 529200);
}

TEST_F(Abi, AnsweringHostGetsTheRecord) {
    versionQuestions = 0;
    Effect effect;
    EXPECT_EQ(versionQuestions, 1);
    expectRecordOfThisEffect(effect.effect);
}

TEST_F(Abi, RefusingHostGetsNull) {
    EXPECT_EQ(library().entry(refusingHost), nullptr);
}

TEST_F(Abi, NullCallbackGetsTheSameRecordAndIsNeverAskedForTime) {
    // With a null callback a question to the host would be a call through a null pointer, so
    // getting through the block is itself the proof that no question was asked.
    Effect effect(nullptr);
    expectRecordOfThisEffect(effect.effect);
    float left[64] = {}, right[64] = {};
    // Input and output are the same arrays, so the block is processed in place.
    float* buffers[2] = {left, right};
    effect(effMainsChanged, 0, 1);
    effect.effect->processReplacing(effect.effect, buffers, buffers, 64);
    for (float sample : left) EXPECT_TRUE(std::isfinite(sample));
}

TEST_F(Abi, InstancesAreIndependent) {
    Effect a, b;
    ASSERT_NE(a.effect, b.effect);
    EXPECT_NE(a.effect->object, b.effect->object);
    a.set(3, 0.9f);
    EXPECT_EQ(a.get(3), 0.9f);
    // 0.5 is the default of parameter 3, so b shows neither the value written to a nor, further
    // down, its program.
    EXPECT_EQ(b.get(3), 0.5f);
    a(effSetProgram, 0, 5);
    EXPECT_EQ(a(effGetProgram), 5);
    EXPECT_EQ(b(effGetProgram), 0);
}

TEST_F(Abi, TailFollowsTheRateOfTheLastPrepare) {
    {
        Effect first;
        first(effSetSampleRate, 0, 0, nullptr, 48000.0f);
        first(effMainsChanged, 0, 1);
        Effect second;
        // The second instance was given no rate, yet it answers 12 * 48000 = 576000, because the
        // rate of the last prepare is kept in the library and not in the instance.
        EXPECT_EQ(second(effGetTailSize), 576000);
    }
    // Back to 44100 for whatever runs after.
    Effect restore;
    restore(effSetSampleRate, 0, 0, nullptr, 44100.0f);
    // Setting the rate is not enough to restore it: the tail changes with the prepare, which mains
    // on brings about. A fresh instance then confirms the 529200.
    restore(effMainsChanged, 0, 1);
    Effect after;
    EXPECT_EQ(after(effGetTailSize), 529200);
}

// How an instance gets (or does not get) its prepare after effSetSampleRate.
enum class Start { None, Mains, Block };

// One sequence of rates. Another instance is prepared at constructedAt and closed, then the tested
// one gets firstRate and, if it is above 0, secondRate, each followed by the prepare its Start
// value names. The expected tail is in frames.
struct TailRow {
    const char* name;
    float constructedAt;  // the rate another instance was prepared at before this one was made
    float firstRate;
    Start first;
    float secondRate;  // 0: no second rate
    Start second;
    intptr_t expected;
};

// The rate is announced in all three cases. With None nothing more happens, with Mains the effect
// is switched on, and with Block audio arrives without mains on, so that the effect has to prepare
// itself in its first block.
void startAt(Effect& effect, float rate, Start how) {
    effect(effSetSampleRate, 0, 0, nullptr, rate);
    if (how == Start::Mains) effect(effMainsChanged, 0, 1);
    if (how == Start::Block) {
        float left[64] = {}, right[64] = {};
        float* buffers[2] = {left, right};
        effect.effect->processReplacing(effect.effect, buffers, buffers, 64);
    }
}

class TailAnswer : public ::testing::TestWithParam<TailRow> {};

// Before its first prepare an instance answers with the rate of construction; once prepared,
// with 12 s at the rate it was last prepared with, whatever rate was set since.
TEST_P(TailAnswer, FollowsTheLastPrepare) {
    ASSERT_NE(library().entry, nullptr);
    const TailRow& row = GetParam();
    {
        // Closed before the tested instance is made, so that only the rate remembered by the
        // library is left to influence it.
        Effect before;
        startAt(before, row.constructedAt, Start::Mains);
    }
    {
        Effect effect;
        startAt(effect, row.firstRate, row.first);
        if (row.secondRate > 0.0f) startAt(effect, row.secondRate, row.second);
        EXPECT_EQ(effect(effGetTailSize), row.expected);
    }
    // Back to 44100 for whatever runs after.
    Effect restore;
    startAt(restore, 44100.0f, Start::Mains);
}

// The expected values are 12 times the rate that counts. In rate_set_after_prepare_48k the later
// 96000 is set without a prepare, so 12 * 48000 = 576000 remains. In unusable_rate_nan the library
// last held 48000, yet the answer is 529200, which shows that an unusable rate is replaced by
// 44100 and not by the previous rate. The row names become part of the test names and may hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rates, TailAnswer,
    ::testing::Values(
        TailRow{"unprepared_44k1", 44100.0f, 96000.0f, Start::None, 0.0f, Start::None, 529200},
        TailRow{"unprepared_made_after_48k", 48000.0f, 96000.0f, Start::None, 0.0f, Start::None,
                576000},
        TailRow{"mains_48k", 44100.0f, 48000.0f, Start::Mains, 0.0f, Start::None, 576000},
        TailRow{"mains_96k", 44100.0f, 96000.0f, Start::Mains, 0.0f, Start::None, 1152000},
        TailRow{"mains_44k1_made_after_96k", 96000.0f, 44100.0f, Start::Mains, 0.0f, Start::None,
                529200},
        TailRow{"mains_22k05", 44100.0f, 22050.0f, Start::Mains, 0.0f, Start::None, 264600},
        TailRow{"mains_lowest_8k", 44100.0f, 8000.0f, Start::Mains, 0.0f, Start::None, 96000},
        TailRow{"mains_highest_384k", 44100.0f, 384000.0f, Start::Mains, 0.0f, Start::None,
                4608000},
        TailRow{"first_block_88k2", 44100.0f, 88200.0f, Start::Block, 0.0f, Start::None,
                1058400},
        TailRow{"rate_set_after_prepare_48k", 44100.0f, 48000.0f, Start::Mains, 96000.0f,
                Start::None, 576000},
        TailRow{"prepared_again_96k_then_44k1", 44100.0f, 96000.0f, Start::Mains, 44100.0f,
                Start::Mains, 529200},
        TailRow{"unusable_rate_nan", 48000.0f, std::nanf(""), Start::Mains, 0.0f, Start::None,
                529200},
        TailRow{"unusable_rate_too_high", 44100.0f, 1e9f, Start::Mains, 0.0f, Start::None,
                529200}),
    [](const ::testing::TestParamInfo<TailRow>& info) { return std::string(info.param.name); });

TEST_F(Abi, ParametersPublishIdsNamesUnitsAndDefaults) {
    Effect effect;
    // Output runs from -24 to 12 dB, so 0 dB lies at 24/36. Speed has the steps 0 to 11, and step
    // 7, shown as 1/8D, lies at 7/11.
    const float defaults[kParameterCount] = {24.0f / 36.0f, 0, 0, 0.5f, 0, 0, 0, 0, 0, 0, 0,
                                             0, 0, 0, 0, 0, 0, 0, 0, 0, 7.0f / 11.0f, 0.45f};
    for (int32_t i = 0; i < kParameterCount; ++i) {
        EXPECT_EQ(effect.text(effGetParamName, i), kNames[i]) << i;
        EXPECT_EQ(bitsOf(effect.get(i)), bitsOf(defaults[i])) << kIds[i];
        EXPECT_EQ(effect(effCanBeAutomated, i), 1) << i;
        // The choices Effect, Mode and Speed, at 1, 2 and 20, have an empty unit, which still has
        // to be written as an empty text.
        const char* unit = (i == 0) ? "dB" : (i == 3 || (i >= 4 && i <= 19) || i == 21) ? "%" : "";
        EXPECT_EQ(effect.text(effGetParamLabel, i), unit) << i;
    }
    EXPECT_EQ(effect.text(effGetParamDisplay, 0), "0.0");
    EXPECT_EQ(effect.text(effGetParamDisplay, 1), "Clean");
    EXPECT_EQ(effect.text(effGetParamDisplay, 2), "Single");
    EXPECT_EQ(effect.text(effGetParamDisplay, 3), "50");
    for (int32_t i = 4; i < 20; ++i) EXPECT_EQ(effect.text(effGetParamDisplay, i), "0") << i;
    EXPECT_EQ(effect.text(effGetParamDisplay, 20), "1/8D");
    EXPECT_EQ(effect.text(effGetParamDisplay, 21), "45");
    // An index just past either end reads as 0 and must not reach beyond the parameters.
    EXPECT_EQ(effect.get(22), 0.0f);
    EXPECT_EQ(effect.get(-1), 0.0f);
}

TEST_F(Abi, DisplayFollowsTheHostsWrites) {
    Effect effect;
    effect.set(0, 0.0f);
    EXPECT_EQ(effect.text(effGetParamDisplay, 0), "-24.0");
    effect.set(0, 1.0f);
    EXPECT_EQ(effect.text(effGetParamDisplay, 0), "12.0");
    effect.set(1, 1.0f);
    EXPECT_EQ(effect.text(effGetParamDisplay, 1), "Ghost");
    // Mode has two choices, Single at 0 and Link at 1; the midpoint goes to the upper one.
    effect.set(2, 0.5f);
    EXPECT_EQ(effect.text(effGetParamDisplay, 2), "Link");
    effect.set(1, 0.37f);
    // The host's value is kept as written and not moved to the nearest choice; only the display
    // rounds. With sixteen choices 0.37 * 15 = 5.55, so step 6 is shown, Pitch Up.
    EXPECT_EQ(effect.get(1), 0.37f);
    EXPECT_EQ(effect.text(effGetParamDisplay, 1), "Pitch Up");
}

struct Typed {
    int32_t index;
    const char* text;
    intptr_t result;
    float normalized;  // afterwards
};

TEST_F(Abi, TypedEntryThroughTheDispatcher) {
    const Typed cases[] = {{20, "1/8D", 1, 7.0f / 11.0f}, {20, "1/4", 1, 8.0f / 11.0f},
                           {20, "7", 0, 8.0f / 11.0f},    {20, "1/4d", 0, 8.0f / 11.0f},
                           {0, "-6 dB", 1, 0.5f},         {0, "dB", 0, 0.5f},
                           {3, "150", 1, 1.0f},           {3, "37.5%", 1, 0.375f},
                           {2, "Link", 1, 1.0f},          {2, "link", 0, 1.0f},
                           {3, "nan", 0, 0.375f},         {21, "abc", 0, 0.45f}};
    // One instance serves all rows, so their order matters: a refused text must leave the value of
    // the row before it for that parameter. Speed "7" is refused and 8/11 from "1/4" stays; "nan"
    // leaves the 0.375 from "37.5%". Out-of-range numbers are limited instead, so 150 gives 1.0,
    // and choices are matched with their case, so "link" is refused.
    Effect effect;
    for (const Typed& c : cases) {
        EXPECT_EQ(effect(effString2Parameter, c.index, 0, const_cast<char*>(c.text)), c.result)
            << c.text;
        EXPECT_EQ(effect.get(c.index), c.normalized) << c.text;
    }
    EXPECT_EQ(effect(effString2Parameter, kParameterCount, 0, const_cast<char*>("1")), 0);
}

TEST_F(Abi, ProgramsAreListedAndSelected) {
    Effect effect;
    // Room for a name of 24 characters and its terminator.
    char name[25];
    EXPECT_EQ(effect(effGetProgramNameIndexed, 0, 0, name), 1);
    EXPECT_STREQ(name, "Init");
    EXPECT_EQ(effect(effGetProgramNameIndexed, 32, 0, name), 1);
    EXPECT_STREQ(name, "Pad Smear");
    EXPECT_EQ(effect(effGetProgramNameIndexed, 33, 0, name), 0);
    EXPECT_EQ(effect(effGetProgramNameIndexed, -1, 0, name), 0);
    EXPECT_EQ(effect(effGetProgram), 0);
    EXPECT_EQ(effect.text(effGetProgramName), "Init");

    effect(effSetProgram, 0, 5);
    EXPECT_EQ(effect(effGetProgram), 5);
    EXPECT_EQ(effect.text(effGetProgramName), "Worn Tape Echo");
    // The values next to both ends of 0 to 32 are ignored, and the current program stays selected.
    for (intptr_t invalid : {intptr_t(33), intptr_t(-1)}) {
        effect(effSetProgram, 0, invalid);
        EXPECT_EQ(effect(effGetProgram), 5);
    }
    effect(effSetProgram, 0, 32);
    // Selecting a program also rewrites the parameters. 22/36 on the scale from -24 to 12 dB is 22
    // - 24 = -2 dB.
    EXPECT_EQ(bitsOf(effect.get(0)), bitsOf(22.0f / 36.0f));
    EXPECT_EQ(effect.get(2), 1.0f);
    EXPECT_EQ(bitsOf(effect.get(20)), bitsOf(9.0f / 11.0f));
    EXPECT_EQ(bitsOf(effect.get(21)), bitsOf(0.8f));
}

// Selects the pointer argument of a call: none, the guarded buffer, or the row's own text. Only
// rows with Buffer give the effect a place whose bytes can change.
enum class Ptr { Null, Buffer, Text };

// One dispatcher call with its exact return value and output. An empty string in written means
// that a lone terminator is expected, while null means that the buffer stays as it was.
struct Row {
    const char* what;
    int32_t opcode;
    int32_t index;
    intptr_t value;
    Ptr ptr;
    const char* text;     // the input text for Ptr::Text
    intptr_t result;
    const char* written;  // what the buffer holds afterwards; null when nothing is written
};

class AbiDispatcher : public ::testing::TestWithParam<Row> {};

TEST_P(AbiDispatcher, ReturnsAndWritesExactly) {
    // This suite does not derive from Abi, so it has to check the entry itself before building an
    // Effect.
    ASSERT_NE(library().entry, nullptr);
    const Row& row = GetParam();
    Effect effect;
    constexpr unsigned char kUntouched = 0x7F;
    unsigned char buffer[160];
    std::memset(buffer, kUntouched, sizeof buffer);
    void* ptr = nullptr;
    if (row.ptr == Ptr::Buffer) ptr = buffer;
    if (row.ptr == Ptr::Text) ptr = const_cast<char*>(row.text);

    EXPECT_EQ(effect(row.opcode, row.index, row.value, ptr), row.result) << row.what;

    const size_t length = row.written == nullptr ? 0 : std::strlen(row.written);
    if (row.written != nullptr) {
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), length), row.written) << row.what;
        EXPECT_EQ(buffer[length], 0) << row.what << ": terminator at " << length;
    }
    // Everything after the terminator must still hold the fill byte, which catches padding and
    // fixed-size copies. For "Init" byte 4 is the terminator and bytes 5 to 159 are checked; when
    // nothing should be written, the check starts at byte 0.
    for (size_t i = row.written == nullptr ? 0 : length + 1; i < sizeof buffer; ++i) {
        ASSERT_EQ(buffer[i], kUntouched) << row.what << ": byte " << i << " was written";
    }
}

// Each row gets a fresh instance, so rows do not affect one another and can be added in any order.
// For effCanDo the answers differ on purpose: -1 for a known ability the effect declines, 0 for a
// text it does not know, such as "Bypass" with a capital, or for null. The 64-bit precision row is
// refused in keeping with the null processDoubleReplacing in the record.
INSTANTIATE_TEST_SUITE_P(
    Opcodes, AbiDispatcher,
    ::testing::Values(
        Row{"effOpen", effOpen, 0, 0, Ptr::Buffer, nullptr, 0, nullptr},
        Row{"effSetProgramName", effSetProgramName, 0, 0, Ptr::Text, "Renamed", 0, nullptr},
        Row{"effBeginSetProgram", effBeginSetProgram, 0, 0, Ptr::Buffer, nullptr, 0, nullptr},
        Row{"effEndSetProgram", effEndSetProgram, 0, 0, Ptr::Buffer, nullptr, 0, nullptr},
        Row{"effEditGetRect", 13, 0, 0, Ptr::Buffer, nullptr, 0, nullptr},
        Row{"opcode 80", 80, 0, 0, Ptr::Buffer, nullptr, 0, nullptr},
        Row{"effGetProgram", effGetProgram, 0, 0, Ptr::Null, nullptr, 0, nullptr},
        Row{"effGetProgramName", effGetProgramName, 0, 0, Ptr::Buffer, nullptr, 0, "Init"},
        Row{"output label", effGetParamLabel, 0, 0, Ptr::Buffer, nullptr, 0, "dB"},
        Row{"effect label", effGetParamLabel, 1, 0, Ptr::Buffer, nullptr, 0, ""},
        Row{"label 22", effGetParamLabel, 22, 0, Ptr::Buffer, nullptr, 0, nullptr},
        Row{"output display", effGetParamDisplay, 0, 0, Ptr::Buffer, nullptr, 0, "0.0"},
        Row{"speed display", effGetParamDisplay, 20, 0, Ptr::Buffer, nullptr, 0, "1/8D"},
        Row{"display -1", effGetParamDisplay, -1, 0, Ptr::Buffer, nullptr, 0, nullptr},
        Row{"amt6 name", effGetParamName, 9, 0, Ptr::Buffer, nullptr, 0, "Filter Sweep"},
        Row{"name 22", effGetParamName, 22, 0, Ptr::Buffer, nullptr, 0, nullptr},
        Row{"automatable", effCanBeAutomated, 21, 0, Ptr::Null, nullptr, 1, nullptr},
        Row{"automatable 22", effCanBeAutomated, 22, 0, Ptr::Null, nullptr, 0, nullptr},
        Row{"program 1", effGetProgramNameIndexed, 1, 0, Ptr::Buffer, nullptr, 1,
            "Clean Dotted Eighth"},
        Row{"program 20", effGetProgramNameIndexed, 20, 0, Ptr::Buffer, nullptr, 1,
            "Hyperpop Vox Throw"},
        Row{"program 23", effGetProgramNameIndexed, 23, 0, Ptr::Buffer, nullptr, 1,
            "Future R&B Silk"},
        Row{"program 32", effGetProgramNameIndexed, 32, 0, Ptr::Buffer, nullptr, 1, "Pad Smear"},
        Row{"program 33", effGetProgramNameIndexed, 33, 0, Ptr::Buffer, nullptr, 0, nullptr},
        Row{"program -1", effGetProgramNameIndexed, -1, 0, Ptr::Buffer, nullptr, 0, nullptr},
        Row{"input pin 2", effGetInputProperties, 2, 0, Ptr::Buffer, nullptr, 0, nullptr},
        Row{"output pin -1", effGetOutputProperties, -1, 0, Ptr::Buffer, nullptr, 0, nullptr},
        Row{"category", effGetPlugCategory, 0, 0, Ptr::Null, nullptr, kPlugCategEffect, nullptr},
        Row{"effect name", effGetEffectName, 0, 0, Ptr::Buffer, nullptr, 1, "Vesperine"},
        Row{"effect name null", effGetEffectName, 0, 0, Ptr::Null, nullptr, 1, nullptr},
        Row{"vendor", effGetVendorString, 0, 0, Ptr::Buffer, nullptr, 1, "KORRIDANE"},
        Row{"product", effGetProductString, 0, 0, Ptr::Buffer, nullptr, 1, "Vesperine"},
        Row{"vendor version", effGetVendorVersion, 0, 0, Ptr::Null, nullptr, 1100, nullptr},
        Row{"VST version", effGetVstVersion, 0, 0, Ptr::Null, nullptr, 2400, nullptr},
        Row{"can receive events", effCanDo, 0, 0, Ptr::Text, "receiveVstEvents", -1, nullptr},
        Row{"can receive MIDI", effCanDo, 0, 0, Ptr::Text, "receiveVstMidiEvent", -1, nullptr},
        Row{"can send events", effCanDo, 0, 0, Ptr::Text, "sendVstEvents", -1, nullptr},
        Row{"can send MIDI", effCanDo, 0, 0, Ptr::Text, "sendVstMidiEvent", -1, nullptr},
        Row{"can receive time", effCanDo, 0, 0, Ptr::Text, "receiveVstTimeInfo", 1, nullptr},
        Row{"can bypass", effCanDo, 0, 0, Ptr::Text, "bypass", -1, nullptr},
        Row{"can offline", effCanDo, 0, 0, Ptr::Text, "offline", -1, nullptr},
        Row{"can Bypass", effCanDo, 0, 0, Ptr::Text, "Bypass", 0, nullptr},
        Row{"can null", effCanDo, 0, 0, Ptr::Null, nullptr, 0, nullptr},
        Row{"32-bit precision", effSetProcessPrecision, 0, 0, Ptr::Null, nullptr, 1, nullptr},
        Row{"64-bit precision", effSetProcessPrecision, 0, 1, Ptr::Null, nullptr, 0, nullptr},
        Row{"MIDI inputs", effGetNumMidiInputChannels, 0, 0, Ptr::Null, nullptr, 0, nullptr},
        Row{"MIDI outputs", effGetNumMidiOutputChannels, 0, 0, Ptr::Null, nullptr, 0, nullptr},
        Row{"typed speed 1/8D", effString2Parameter, 20, 0, Ptr::Text, "1/8D", 1, nullptr},
        Row{"typed speed 7", effString2Parameter, 20, 0, Ptr::Text, "7", 0, nullptr},
        Row{"typed output -6 dB", effString2Parameter, 0, 0, Ptr::Text, "-6 dB", 1, nullptr},
        Row{"typed output dB", effString2Parameter, 0, 0, Ptr::Text, "dB", 0, nullptr},
        Row{"events null", effProcessEvents, 0, 0, Ptr::Null, nullptr, 1, nullptr},
        Row{"chunk null", effGetChunk, 0, 0, Ptr::Null, nullptr, 0, nullptr},
        Row{"set chunk negative", effSetChunk, 0, -1, Ptr::Buffer, nullptr, 0, nullptr}));

TEST_F(Abi, PinAndParameterProperties) {
    Effect effect;
    VstPinProperties pin;
    ASSERT_EQ(effect(effGetInputProperties, 0, 0, &pin), 1);
    EXPECT_STREQ(pin.label, "In 1");
    EXPECT_STREQ(pin.shortLabel, "In1");
    EXPECT_EQ(pin.flags, 3);
    ASSERT_EQ(effect(effGetOutputProperties, 1, 0, &pin), 1);
    EXPECT_STREQ(pin.label, "Out 2");
    EXPECT_STREQ(pin.shortLabel, "Out2");
    EXPECT_EQ(pin.flags, 1);
    EXPECT_EQ(effect(effGetInputProperties, 2, 0, &pin), 0);

    VstParameterProperties properties;
    ASSERT_EQ(effect(effGetParameterProperties, 20, 0, &properties), 1);
    EXPECT_EQ(properties.flags, 0xA);
    EXPECT_EQ(properties.minInteger, 0);
    // The integer range 0 to 11 matches the elevenths used for the normalized values of Speed.
    EXPECT_EQ(properties.maxInteger, 11);
    EXPECT_EQ(properties.stepInteger, 1);
    EXPECT_EQ(properties.largeStepInteger, 1);
    EXPECT_STREQ(properties.label, "Speed");
    ASSERT_EQ(effect(effGetParameterProperties, 9, 0, &properties), 1);
    EXPECT_EQ(properties.flags, 0);
    EXPECT_STREQ(properties.label, "Filter Sweep");
    // The short label keeps seven characters before its terminator, so "Filter Sweep" is cut right
    // after the space.
    EXPECT_STREQ(properties.shortLabel, "Filter ");
    EXPECT_EQ(effect(effGetParameterProperties, 22, 0, &properties), 0);
}

// Builds the expected default state independently of the plug-in: a 12-byte header, one entry per
// parameter, and a closing zero word. An entry is a length byte, the id without terminator, the
// plain value and the normalized value.
std::vector<uint8_t> defaultChunk() {
    // The plain output is not exactly 0, because 24/36 has no exact float: the nearest one, about
    // 0.66666669, times 36 minus 24 leaves 7.15e-07 when the product is not rounded to float.
    // Writing 0 here would fail the byte comparison.
    const float plains[kParameterCount] = {7.152557373046875e-07f, 0, 0, 50.0f, 0, 0, 0, 0,
                                           0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7.0f, 45.0f};
    const float normals[kParameterCount] = {24.0f / 36.0f, 0, 0, 0.5f, 0, 0, 0, 0, 0, 0, 0,
                                            0, 0, 0, 0, 0, 0, 0, 0, 0, 7.0f / 11.0f, 0.45f};
    std::vector<uint8_t> bytes = {'V', 'O', 'K', 'P', 2, 0, 0, 0, 22, 0, 0, 0};
    // Writes the lowest byte first whatever the byte order of the machine, so 22 becomes 22, 0, 0,
    // 0.
    auto u32 = [&](uint32_t v) {
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(uint8_t(v >> shift));
    };
    for (int32_t i = 0; i < kParameterCount; ++i) {
        bytes.push_back(uint8_t(std::strlen(kIds[i])));
        bytes.insert(bytes.end(), kIds[i], kIds[i] + std::strlen(kIds[i]));
        u32(bitsOf(plains[i]));
        u32(bitsOf(normals[i]));
    }
    u32(0);
    return bytes;
}

TEST_F(Abi, DefaultChunkIs317BytesInTheDocumentedLayout) {
    Effect effect;
    const std::vector<uint8_t> chunk = effect.chunk();
    // The header takes 12 bytes, the 22 entries 22 * 9 = 198 plus 103 for the letters of the ids,
    // and the closing word 4: 317 in all. The size is asserted first so that a wrong length is
    // reported as such.
    ASSERT_EQ(chunk.size(), 317u);
    EXPECT_EQ(chunk, defaultChunk());
}

TEST_F(Abi, ChunkRestoresAnotherInstanceBitForBit) {
    Effect source;
    // Two values are changed after selecting the program, so that the chunk must carry the current
    // parameters; restoring program 21 alone would not pass.
    source(effSetProgram, 0, 21);
    source.set(0, 0.123456f);
    source.set(9, 0.77f);
    const std::vector<uint8_t> chunk = source.chunk();

    Effect target;
    EXPECT_EQ(target(effSetChunk, 0, static_cast<intptr_t>(chunk.size()),
                     const_cast<uint8_t*>(chunk.data())),
              1);
    for (int32_t i = 0; i < kParameterCount; ++i) {
        EXPECT_EQ(bitsOf(target.get(i)), bitsOf(source.get(i))) << kIds[i];
    }
    EXPECT_EQ(target(effGetProgram), 0) << "the chunk carries no program number";
    EXPECT_EQ(target(effSetChunk, 0, -1, const_cast<uint8_t*>(chunk.data())), 0);
    // 11 bytes is one short of the header, so the chunk must be refused before its fields are
    // read.
    EXPECT_EQ(target(effSetChunk, 0, 11, const_cast<uint8_t*>(chunk.data())), 0);
}

TEST_F(Abi, EachFactoryProgramSurvivesAChunk) {
    // A new pair of instances for each program keeps the target at its defaults, so a value
    // missing from the chunk cannot be hidden by the program before.
    for (intptr_t program = 0; program < kProgramCount; ++program) {
        Effect source;
        source(effSetProgram, 0, program);
        const std::vector<uint8_t> chunk = source.chunk();
        Effect target;
        ASSERT_EQ(target(effSetChunk, 0, static_cast<intptr_t>(chunk.size()),
                         const_cast<uint8_t*>(chunk.data())),
                  1);
        for (int32_t i = 0; i < kParameterCount; ++i) {
            EXPECT_EQ(bitsOf(target.get(i)), bitsOf(source.get(i))) << program << " " << kIds[i];
        }
    }
}

TEST_F(Abi, AudioEntryAsksForTimeOncePerBlock) {
    Effect effect;
    // The record is shared by the tests, so it is reset first; after that the tempo is the one
    // field marked as valid.
    hostTime = VstTimeInfo();
    hostTime.tempo = 100.0;
    hostTime.flags = kVstTempoValid;
    float left[256] = {}, right[256] = {};
    left[0] = 1.0f;
    float* buffers[2] = {left, right};
    effect(effSetSampleRate, 0, 0, nullptr, 44100.0f);
    effect(effSetBlockSize, 0, 256);
    effect(effMainsChanged, 0, 1);
    // Reset after the preparation, so that only questions from the audio calls count.
    timeQuestions = 0;
    effect.effect->processReplacing(effect.effect, buffers, buffers, 256);
    // The empty block in the middle must not ask: three calls, two questions.
    effect.effect->processReplacing(effect.effect, buffers, buffers, 0);
    effect.effect->processReplacing(effect.effect, buffers, buffers, 256);
    EXPECT_EQ(timeQuestions, 2);
    for (int i = 0; i < 256; ++i) {
        // Checks the second block, which processed the output of the first one in place.
        EXPECT_TRUE(std::isfinite(left[i]) && std::isfinite(right[i])) << i;
    }
}

TEST_F(Abi, NoFramesWritesNothing) {
    Effect effect;
    // The outputs start with values that silent input would not produce, and differ per channel,
    // so any write or clearing shows.
    float left[8] = {3, 3, 3, 3, 3, 3, 3, 3}, right[8] = {4, 4, 4, 4, 4, 4, 4, 4};
    float silence[8] = {};
    float* inputs[2] = {silence, silence};
    float* outputs[2] = {left, right};
    effect.effect->processReplacing(effect.effect, inputs, outputs, 0);
    // A negative count must be treated like zero; read as an unsigned size it would run far past
    // the arrays.
    effect.effect->processReplacing(effect.effect, inputs, outputs, -8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(left[i], 3.0f);
        EXPECT_EQ(right[i], 4.0f);
    }
}

TEST_F(Abi, MidiEventsAreTakenAndTheDispatcherAnswersOne) {
    Effect effect;
    VstMidiEvent note = {};
    note.type = kVstMidiType;
    note.byteSize = sizeof note;
    // Lies beyond the 64-frame block processed below, so the effect also meets an event whose
    // offset falls outside the block.
    note.deltaFrames = 500;
    note.midiData[0] = char(0x90);
    // VstEvents ends in an array of event pointers, so this local type repeats its layout with
    // room for two. numEvents is 1 and the second pointer is null: reading past the count would
    // hit it.
    struct {
        int32_t numEvents;
        intptr_t reserved;
        VstEvent* events[2];
    } list = {1, 0, {reinterpret_cast<VstEvent*>(&note), nullptr}};
    // The list is passed as an untyped pointer, so nothing else would notice if the two layouts
    // came apart.
    static_assert(offsetof(decltype(list), events) == offsetof(VstEvents, events), "");
    EXPECT_EQ(effect(effProcessEvents, 0, 0, &list), 1);
    float left[64] = {}, right[64] = {};
    float* buffers[2] = {left, right};
    // No value is checked here; the block has to come back normally after the event was handed
    // over.
    effect.effect->processReplacing(effect.effect, buffers, buffers, 64);
}

}  // namespace
