// The VST 2.4 binary interface as this plug-in speaks it: records, opcodes and
// constants, declared here from the published facts so that the rest of the
// code base never needs an SDK header. Layouts are pinned by static_asserts on
// every target (ILP32 armhf, LP64 arm64 and x86_64).
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// Declared ahead because the function types below take a pointer to the record that in turn holds
// them.
struct AEffect;

// Calls from the plug-in to the host. It has the same shape as the dispatcher type below, but its
// opcodes are the audioMaster numbers.
typedef intptr_t (*audioMasterCallback)(AEffect* effect, int32_t opcode, int32_t index,
                                        intptr_t value, void* ptr, float opt);
typedef intptr_t (*AEffectDispatcherProc)(AEffect* effect, int32_t opcode, int32_t index,
                                          intptr_t value, void* ptr, float opt);
// inputs and outputs are arrays of channel pointers, each channel holding sampleFrames floats.
typedef void (*AEffectProcessProc)(AEffect* effect, float** inputs, float** outputs,
                                   int32_t sampleFrames);
typedef void (*AEffectProcessDoubleProc)(AEffect* effect, double** inputs, double** outputs,
                                         int32_t sampleFrames);
typedef void (*AEffectSetParameterProc)(AEffect* effect, int32_t index, float value);
typedef float (*AEffectGetParameterProc)(AEffect* effect, int32_t index);

// The record shared with the host, which reads and calls through it by byte offset. Fields must
// not be reordered, resized or removed, even those this plug-in leaves at zero.
struct AEffect {
    // Followed by 4 bytes of padding on 64-bit targets, where the next pointer has to start at
    // offset 8.
    int32_t magic;
    AEffectDispatcherProc dispatcher;
    // Stays null here; effFlagsCanReplacing points hosts to processReplacing instead.
    AEffectProcessProc process;
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    int32_t numPrograms;
    int32_t numParams;
    int32_t numInputs;
    int32_t numOutputs;
    int32_t flags;
    // Pointer-sized, so this pair takes 8 bytes on 32-bit targets and 16 on 64-bit ones.
    intptr_t resvd1;
    intptr_t resvd2;
    // The plug-in's latency in samples, which a host can use to line up other tracks.
    int32_t initialDelay;
    int32_t realQualities;
    int32_t offQualities;
    float ioRatio;
    // For the plug-in's own use: fillRecord stores the Plugin pointer here, and each entry point
    // reads it back.
    void* object;
    void* user;
    int32_t uniqueID;
    int32_t version;
    AEffectProcessProc processReplacing;
    // Stays null, which agrees with the missing effFlagsCanDoubleReplacing flag and the refusal of
    // 64-bit precision.
    AEffectProcessDoubleProc processDoubleReplacing;
    // Reserved bytes that bring the record to its full size of 144 or 192.
    char future[56];
};

// Filled and owned by the host; the plug-in gets only its address, as the answer to
// audioMasterGetTime.
struct VstTimeInfo {
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    // Musical position counted in quarter notes, as are barStartPos and the two cycle positions.
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    int32_t timeSigNumerator;
    int32_t timeSigDenominator;
    int32_t smpteOffset;
    int32_t smpteFrameRate;
    int32_t samplesToNextClock;
    // Says which of the fields above hold real data; it comes last, at offset 84.
    int32_t flags;
};

// The common form of an event. The type field tells which concrete record the 32 bytes really are,
// and must be read before data is interpreted.
struct VstEvent {
    int32_t type;
    int32_t byteSize;
    // Position in frames from the start of the block.
    int32_t deltaFrames;
    int32_t flags;
    char data[16];
};

// Begins with the same four fields as VstEvent and has the same size, which is what lets a
// VstEvent pointer be cast to it once type says kVstMidiType.
struct VstMidiEvent {
    int32_t type;
    int32_t byteSize;
    int32_t deltaFrames;
    int32_t flags;
    int32_t noteLength;
    int32_t noteOffset;
    // The status byte and up to two data bytes come first; queueMidiEvents reads only these three.
    char midiData[4];
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

// A header followed by a variable number of pointers.
struct VstEvents {
    int32_t numEvents;
    intptr_t reserved;
    // The 2 is only nominal: numEvents gives the real length, so sizeof this record says nothing
    // about the size of the list.
    VstEvent* events[2];
};

// Supplied by the host and filled in place. It holds only 32-bit integers and characters, so its
// layout is the same on all targets.
struct VstPinProperties {
    char label[64];
    int32_t flags;
    int32_t arrangementType;
    char shortLabel[8];
    char future[48];
};

// The integer fields count only when the matching flag is set; see fillParameterProperties.
struct VstParameterProperties {
    float stepFloat;
    float smallStepFloat;
    float largeStepFloat;
    char label[64];
    int32_t flags;
    int32_t minInteger;
    int32_t maxInteger;
    int32_t stepInteger;
    int32_t largeStepInteger;
    char shortLabel[8];
    int16_t displayIndex;
    int16_t category;
    int16_t numParametersInCategory;
    int16_t reserved;
    char categoryLabel[24];
    char future[16];
};

}  // extern "C"

constexpr int32_t kEffectMagic = 0x56737450;  // "VstP"

// Single bits, to be combined with |. Each promises the host a feature, so a bit may be set only
// if the entry behind it exists: effFlagsProgramChunks, for example, relies on effGetChunk and
// effSetChunk.
enum : int32_t {
    effFlagsHasEditor = 1,
    effFlagsCanReplacing = 0x10,
    effFlagsProgramChunks = 0x20,
    effFlagsIsSynth = 0x100,
    effFlagsNoSoundInStop = 0x200,
    effFlagsCanDoubleReplacing = 0x1000,
};

// Requests to the host, numbered separately from the eff opcodes: 1 is audioMasterVersion here but
// effClose below.
enum : int32_t {
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterGetTime = 7,
    audioMasterProcessEvents = 8,
};

// Requests from the host. The numbers are fixed by the interface and have gaps, so each is written
// out; an opcode without a case in dispatch is answered with 0.
enum : int32_t {
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2,
    effGetProgram = 3,
    effSetProgramName = 4,
    effGetProgramName = 5,
    effGetParamLabel = 6,
    effGetParamDisplay = 7,
    effGetParamName = 8,
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    effMainsChanged = 12,
    // Writes a data address through ptr and returns the byte count, while effSetChunk takes the
    // address in ptr and the count in value.
    effGetChunk = 23,
    effSetChunk = 24,
    effProcessEvents = 25,
    effCanBeAutomated = 26,
    effString2Parameter = 27,
    effGetProgramNameIndexed = 29,
    effGetInputProperties = 33,
    effGetOutputProperties = 34,
    effGetPlugCategory = 35,
    effGetEffectName = 45,
    effGetVendorString = 47,
    effGetProductString = 48,
    effGetVendorVersion = 49,
    effCanDo = 51,
    effGetTailSize = 52,
    effGetParameterProperties = 56,
    effGetVstVersion = 58,
    effBeginSetProgram = 67,
    effEndSetProgram = 68,
    effSetProcessPrecision = 77,
    effGetNumMidiInputChannels = 78,
    effGetNumMidiOutputChannels = 79,
};

// Two kinds of bits share the word: the low ones report states such as playing, and those from
// 0x100 up say that a field of VstTimeInfo is filled in.
enum : int32_t {
    kVstTransportChanged = 1,
    kVstTransportPlaying = 2,
    kVstTransportCycleActive = 4,
    kVstTransportRecording = 8,
    kVstAutomationWriting = 64,
    kVstAutomationReading = 128,
    kVstNanosValid = 0x100,
    kVstPpqPosValid = 0x200,
    kVstTempoValid = 0x400,
    kVstBarsValid = 0x800,
    kVstCyclePosValid = 0x1000,
    kVstTimeSigValid = 0x2000,
    kVstSmpteValid = 0x4000,
    kVstClockValid = 0x8000,
};

// What processBlock asks the host for once per block.
constexpr intptr_t kTimeInfoRequestMask =
    kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstCyclePosValid | kVstTimeSigValid;

enum : int32_t { kVstMidiType = 1, kVstSysExType = 6 };

// The first pin of a stereo pair carries 1 | 2 = 3.
enum : int32_t { kVstPinIsActive = 1, kVstPinIsStereo = 2, kVstPinUseSpeaker = 4 };

// Integer and choice parameters use 2 | 8 = 10, toggles use 1 and continuous ones 0.
enum : int32_t {
    kVstParameterIsSwitch = 1,
    kVstParameterUsesIntegerMinMax = 2,
    kVstParameterUsesFloatStep = 4,
    kVstParameterUsesIntStep = 8,
    kVstParameterSupportsDisplayIndex = 16,
    kVstParameterSupportsDisplayCategory = 32,
    kVstParameterCanRamp = 64,
};

enum : int32_t { kPlugCategEffect = 1, kPlugCategSynth = 2 };
enum : int32_t { kVstProcessPrecision32 = 0, kVstProcessPrecision64 = 1 };
// Stands for version 2.4.
constexpr int32_t kVstVersion = 2400;

// Layouts, byte for byte.
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(AEffect) == 144, "AEffect is 144 bytes on 32-bit targets");
// On 32-bit targets pointers and integers are both 4 bytes wide, so the fields follow one another
// without padding.
static_assert(offsetof(AEffect, dispatcher) == 4, "");
static_assert(offsetof(AEffect, process) == 8, "");
static_assert(offsetof(AEffect, setParameter) == 12, "");
static_assert(offsetof(AEffect, getParameter) == 16, "");
static_assert(offsetof(AEffect, numPrograms) == 20, "");
static_assert(offsetof(AEffect, numParams) == 24, "");
static_assert(offsetof(AEffect, numInputs) == 28, "");
static_assert(offsetof(AEffect, numOutputs) == 32, "");
static_assert(offsetof(AEffect, flags) == 36, "");
static_assert(offsetof(AEffect, resvd1) == 40, "");
static_assert(offsetof(AEffect, resvd2) == 44, "");
static_assert(offsetof(AEffect, initialDelay) == 48, "");
static_assert(offsetof(AEffect, realQualities) == 52, "");
static_assert(offsetof(AEffect, offQualities) == 56, "");
static_assert(offsetof(AEffect, ioRatio) == 60, "");
static_assert(offsetof(AEffect, object) == 64, "");
static_assert(offsetof(AEffect, user) == 68, "");
static_assert(offsetof(AEffect, uniqueID) == 72, "");
static_assert(offsetof(AEffect, version) == 76, "");
static_assert(offsetof(AEffect, processReplacing) == 80, "");
static_assert(offsetof(AEffect, processDoubleReplacing) == 84, "");
static_assert(offsetof(AEffect, future) == 88, "");
static_assert(offsetof(VstEvents, events) == 8, "");
#else
// Wider pointers and alignment gaps account for the growth. For example, flags ends at 60, but the
// pointer-sized resvd1 has to start at 64.
static_assert(sizeof(AEffect) == 192, "AEffect is 192 bytes on 64-bit targets");
static_assert(offsetof(AEffect, dispatcher) == 8, "");
static_assert(offsetof(AEffect, process) == 16, "");
static_assert(offsetof(AEffect, setParameter) == 24, "");
static_assert(offsetof(AEffect, getParameter) == 32, "");
static_assert(offsetof(AEffect, numPrograms) == 40, "");
static_assert(offsetof(AEffect, numParams) == 44, "");
static_assert(offsetof(AEffect, numInputs) == 48, "");
static_assert(offsetof(AEffect, numOutputs) == 52, "");
static_assert(offsetof(AEffect, flags) == 56, "");
static_assert(offsetof(AEffect, resvd1) == 64, "");
static_assert(offsetof(AEffect, resvd2) == 72, "");
static_assert(offsetof(AEffect, initialDelay) == 80, "");
static_assert(offsetof(AEffect, realQualities) == 84, "");
static_assert(offsetof(AEffect, offQualities) == 88, "");
static_assert(offsetof(AEffect, ioRatio) == 92, "");
static_assert(offsetof(AEffect, object) == 96, "");
static_assert(offsetof(AEffect, user) == 104, "");
static_assert(offsetof(AEffect, uniqueID) == 112, "");
static_assert(offsetof(AEffect, version) == 116, "");
static_assert(offsetof(AEffect, processReplacing) == 120, "");
static_assert(offsetof(AEffect, processDoubleReplacing) == 128, "");
static_assert(offsetof(AEffect, future) == 136, "");
// The 4-byte count is padded to 8 and followed by the 8-byte reserved field, hence 16; with 4-byte
// pointers it is 8.
static_assert(offsetof(VstEvents, events) == 16, "");
#endif

// Eight doubles and six 32-bit integers make 64 + 24 = 88 bytes on every target, so these checks
// stand outside the #if.
static_assert(sizeof(VstTimeInfo) == 88, "");
static_assert(offsetof(VstTimeInfo, ppqPos) == 24, "");
static_assert(offsetof(VstTimeInfo, tempo) == 32, "");
static_assert(offsetof(VstTimeInfo, barStartPos) == 40, "");
static_assert(offsetof(VstTimeInfo, cycleStartPos) == 48, "");
static_assert(offsetof(VstTimeInfo, cycleEndPos) == 56, "");
static_assert(offsetof(VstTimeInfo, timeSigNumerator) == 64, "");
static_assert(offsetof(VstTimeInfo, timeSigDenominator) == 68, "");
static_assert(offsetof(VstTimeInfo, flags) == 84, "");

// Equal sizes here are a condition for the cast in queueMidiEvents.
static_assert(sizeof(VstEvent) == 32, "");
static_assert(sizeof(VstMidiEvent) == 32, "");
static_assert(offsetof(VstMidiEvent, deltaFrames) == 8, "");
static_assert(offsetof(VstMidiEvent, midiData) == 24, "");
static_assert(offsetof(VstEvents, numEvents) == 0, "");

// 64 + 4 + 4 + 8 + 48 = 128, with no padding.
static_assert(sizeof(VstPinProperties) == 128, "");
static_assert(offsetof(VstPinProperties, flags) == 64, "");
static_assert(offsetof(VstPinProperties, arrangementType) == 68, "");
static_assert(offsetof(VstPinProperties, shortLabel) == 72, "");

// Three floats put label at 12, and its 64 bytes put flags at 76. The four 16-bit fields from 104
// on fill 8 bytes, so categoryLabel follows at 112 without a gap.
static_assert(sizeof(VstParameterProperties) == 152, "");
static_assert(offsetof(VstParameterProperties, label) == 12, "");
static_assert(offsetof(VstParameterProperties, flags) == 76, "");
static_assert(offsetof(VstParameterProperties, minInteger) == 80, "");
static_assert(offsetof(VstParameterProperties, maxInteger) == 84, "");
static_assert(offsetof(VstParameterProperties, stepInteger) == 88, "");
static_assert(offsetof(VstParameterProperties, largeStepInteger) == 92, "");
static_assert(offsetof(VstParameterProperties, shortLabel) == 96, "");
static_assert(offsetof(VstParameterProperties, displayIndex) == 104, "");
static_assert(offsetof(VstParameterProperties, categoryLabel) == 112, "");
static_assert(offsetof(VstParameterProperties, future) == 136, "");
