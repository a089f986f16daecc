// The VST 3 interfaces, records and constants this plug-in uses, declared from the published
// binary interface on Linux: interfaces are classes of pure virtual functions only (no data, no
// destructor, so that the slots follow declaration order), records have their natural C layout,
// and every size and offset is asserted for 32-bit (ILP32) and 64-bit (LP64) targets.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vok::vst3 {

using tresult = int32_t;
using TBool = uint8_t;  // a byte: test it against zero, never declare it bool
using TChar = char16_t;
using String128 = TChar[128];
using FIDString = const char*;
using TUID = char[16];
using ParamID = uint32_t;
using ParamValue = double;
using UnitID = int32_t;
using ProgramListID = int32_t;
using SpeakerArrangement = uint64_t;
using Sample32 = float;
using Sample64 = double;

// Result codes on Linux, where they are not COM's.
enum : tresult {
    kNoInterface = -1,
    kResultOk = 0,
    // Shares 0 with kResultOk, so a yes and a plain success compare equal. No is 1: a tresult used
    // directly as a condition reads backwards, so compare it with a named code.
    kResultTrue = 0,
    kResultFalse = 1,
    kInvalidArgument = 2,
    kNotImplemented = 3,
    kInternalError = 4,
    kNotInitialized = 5,
    kOutOfMemory = 6,
};

// An identifier's four 32-bit words, each stored big-endian on Linux.
struct Uid {
    // Unsigned bytes, while TUID holds plain char, which is signed on some targets: there 0xC0
    // reads as -64 in one and 192 in the other. Compare the two with memcmp, not element by
    // element.
    uint8_t bytes[16];
};
constexpr Uid makeUid(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    const uint32_t words[4] = {a, b, c, d};
    Uid uid{};
    for (int i = 0; i < 16; ++i) {
        // Shifting makes the result independent of the machine's byte order. For kFUnknownIid, i =
        // 8 takes words[2] >> 24 = 0xC0, and i = 15 takes words[3] >> 0 = 0x46.
        uid.bytes[i] = static_cast<uint8_t>(words[i / 4] >> (24 - 8 * (i % 4)));
    }
    return uid;
}

// Hosts pass these bytes to queryInterface. A wrong digit still compiles, and the interface merely
// appears to be unsupported.
constexpr Uid kFUnknownIid = makeUid(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
constexpr Uid kIPluginBaseIid = makeUid(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);
constexpr Uid kIPluginFactoryIid = makeUid(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);
// Each extension of the factory has an identifier of its own, so a host can ask for a newer one
// and fall back to an older one when refused.
constexpr Uid kIPluginFactory2Iid = makeUid(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
constexpr Uid kIPluginFactory3Iid = makeUid(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);
constexpr Uid kIComponentIid = makeUid(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
constexpr Uid kIAudioProcessorIid = makeUid(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
constexpr Uid kIProcessContextRequirementsIid =
    makeUid(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);
constexpr Uid kIEditControllerIid = makeUid(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
constexpr Uid kIUnitInfoIid = makeUid(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);

// Media types, bus directions and types, bus flags.
enum : int32_t { kAudio = 0, kEvent = 1 };
// These unscoped enums convert silently to int32_t and overlap in value, so swapping the media
// type and the direction in a call such as getBusCount(type, dir) compiles without complaint.
enum : int32_t { kInput = 0, kOutput = 1 };
enum : int32_t { kMain = 0, kAux = 1 };
// A bit for BusInfo::flags.
enum : uint32_t { kDefaultActive = 1 };

// Sample sizes and speaker arrangements.
enum : int32_t { kSample32 = 0, kSample64 = 1 };
// A mask with one bit per speaker, left (1) and right (2) together. The channel count is the
// number of set bits, not the value.
constexpr SpeakerArrangement kStereo = 3;

// Factory and class flags.
enum : int32_t { kUnicode = 16 };
// The largest int32_t, for PClassInfo::cardinality: no practical limit on instances.
constexpr int32_t kManyInstances = 0x7FFFFFFF;

// Parameter flags.
enum : int32_t {
    // Bits to be combined in ParameterInfo::flags: an automatable program list is 0x1 | 0x8 |
    // 0x8000 = 0x8009.
    kCanAutomate = 0x1,
    kIsReadOnly = 0x2,
    kIsList = 0x8,
    kIsProgramChange = 0x8000,
    kIsBypass = 0x10000,
};

// Units and program lists.
constexpr UnitID kRootUnitId = 0;
// Cannot be 0, which is the root unit's own id: the root would then name itself as its parent.
constexpr UnitID kNoParentUnitId = -1;

// Process context state bits and the context wishes of IProcessContextRequirements.
enum : uint32_t {
    // Bits of ProcessContext::state. The ones ending in Valid tell whether the matching fields
    // mean anything, so test them before reading those fields. A state of 0x602 says playing, with
    // musical position and tempo valid.
    kPlaying = 0x2,
    kCycleActive = 0x4,
    kRecording = 0x8,
    kProjectTimeMusicValid = 0x200,
    kTempoValid = 0x400,
    kBarPositionValid = 0x800,
    kCycleValid = 0x1000,
    kTimeSigValid = 0x2000,
};
// Numbered differently from the state bits above: kNeedTempo is 64 while kTempoValid is 1024,
// which here is kNeedTransportState. Mixing the two sets compiles but asks for the wrong thing.
// All three wishes together make 1092.
enum : uint32_t {
    kNeedProjectTimeMusic = 4,
    kNeedTempo = 64,
    kNeedTransportState = 1024,
};

// Stream seek modes.
enum : int32_t { kIBSeekSet = 0, kIBSeekCur = 1, kIBSeekEnd = 2 };

// The texts lie inside the record, so its size depends on every array length: 64 + 256 + 128 puts
// `flags` at 448.
struct PFactoryInfo {
    char vendor[64];
    char url[256];
    char email[128];
    int32_t flags;
};

struct PClassInfo {
    TUID cid;
    int32_t cardinality;
    char category[32];
    char name[64];
};

// Starts with the same fields as PClassInfo, so `classFlags` lands at 116, exactly where that
// record ends.
struct PClassInfo2 {
    TUID cid;
    int32_t cardinality;
    char category[32];
    char name[64];
    uint32_t classFlags;
    char subCategories[128];
    char vendor[64];
    char version[64];
    char sdkVersion[64];
};

// The char16_t arrays hold as many units as their char counterparts but twice the bytes. A
// capacity for copyUtf16 is counted in units: 64 for `name`, where sizeof would give 128 and allow
// a write past the field. `category` and `subCategories` remain 8-bit.
struct PClassInfoW {
    TUID cid;
    int32_t cardinality;
    char category[32];
    char16_t name[64];
    uint32_t classFlags;
    char subCategories[128];
    char16_t vendor[64];
    char16_t version[64];
    char16_t sdkVersion[64];
};

struct BusInfo {
    int32_t mediaType;
    int32_t direction;
    int32_t channelCount;
    String128 name;
    int32_t busType;
    uint32_t flags;
};

struct RoutingInfo {
    int32_t mediaType;
    int32_t busIndex;
    int32_t channel;
};

// The three integers end at 12 and the double begins at 16, so four bytes of padding lie between
// them. A target that aligns double to 4 fails the assertion below instead of misreading the rate.
struct ProcessSetup {
    int32_t processMode;
    int32_t symbolicSampleSize;
    int32_t maxSamplesPerBlock;
    double sampleRate;
};

struct AudioBusBuffers {
    int32_t numChannels;
    // One bit per channel, set when that channel is silent. Effect::process clears the outputs'
    // flags after every block it accepts, so the host does not skip sound because of a stale bit.
    uint64_t silenceFlags;
    // ProcessData::symbolicSampleSize decides which member is meant; nothing in this record tells.
    // Effect::process refuses everything but kSample32 before it touches channelBuffers32.
    union {
        Sample32** channelBuffers32;
        Sample64** channelBuffers64;
    };
};

// Two bytes and a 16-bit mask fill four bytes without padding, which keeps the field after `chord`
// in ProcessContext at 92.
struct Chord {
    uint8_t keyNote;
    uint8_t rootNote;
    int16_t chordMask;
};

struct FrameRate {
    uint32_t framesPerSecond;
    uint32_t flags;
};

// A snapshot for the start of the block. Effect::render therefore rolls a playing transport
// forward when it begins a part at a later offset.
struct ProcessContext {
    uint32_t state;
    double sampleRate;
    int64_t projectTimeSamples;
    int64_t systemTime;
    int64_t continousTimeSamples;
    // Musical positions count quarter notes, not samples: at 120 beats per minute and 48000 Hz,
    // 24000 samples advance this by 1.0.
    double projectTimeMusic;
    double barPositionMusic;
    double cycleStartMusic;
    double cycleEndMusic;
    double tempo;
    int32_t timeSigNumerator;
    int32_t timeSigDenominator;
    Chord chord;
    int32_t smpteOffsetSubframes;
    FrameRate frameRate;
    int32_t samplesToNextClock;
};

struct ParameterInfo {
    // The key by which queues and controller calls name the parameter. Effect::applyChanges
    // reports parameter i under id i, so ids and indices have to stay in step.
    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    // Counts steps, not values: 0 is continuous, 1 is a switch, and n gives n + 1 values.
    int32_t stepCount;
    ParamValue defaultNormalizedValue;
    UnitID unitId;
    int32_t flags;
};

struct UnitInfo {
    UnitID id;
    UnitID parentUnitId;
    String128 name;
    // Refers to ProgramListInfo::id, not to a list's index.
    ProgramListID programListId;
};

struct ProgramListInfo {
    ProgramListID id;
    String128 name;
    int32_t programCount;
};

// A virtual destructor would take two slots in the table used on Linux and shift every derived
// method. Without one, deleting through an interface pointer would not run the object's own
// destructor, so lifetime goes through release().
class FUnknown {
public:
    // A successful answer carries a reference the caller must release. `*obj` must point at the
    // requested base: in an object with several interface bases, their addresses differ.
    virtual tresult queryInterface(const TUID iid, void** obj) = 0;
    virtual uint32_t addRef() = 0;
    virtual uint32_t release() = 0;
};

class IPluginBase : public FUnknown {
public:
    virtual tresult initialize(FUnknown* context) = 0;
    virtual tresult terminate() = 0;
};

// Its methods take slots 3 to 6, after the three inherited ones. Later factories append theirs, so
// a pointer to a newer one also serves callers of the older.
class IPluginFactory : public FUnknown {
public:
    virtual tresult getFactoryInfo(PFactoryInfo* info) = 0;
    virtual int32_t countClasses() = 0;
    virtual tresult getClassInfo(int32_t index, PClassInfo* info) = 0;
    // Despite the string type, `cid` and `iid` are 16 raw bytes without a terminator. kFUnknownIid
    // begins with eight zero bytes, so strcmp would see an empty text; compare with memcmp.
    virtual tresult createInstance(FIDString cid, FIDString iid, void** obj) = 0;
};

class IPluginFactory2 : public IPluginFactory {
public:
    virtual tresult getClassInfo2(int32_t index, PClassInfo2* info) = 0;
};

class IPluginFactory3 : public IPluginFactory2 {
public:
    virtual tresult getClassInfoUnicode(int32_t index, PClassInfoW* info) = 0;
    virtual tresult setHostContext(FUnknown* context) = 0;
};

// The host's stream; the out pointers may be null.
class IBStream : public FUnknown {
public:
    virtual tresult read(void* buffer, int32_t numBytes, int32_t* numBytesRead) = 0;
    // `buffer` is only read from but is not declared const, hence the const_cast in writeAll. The
    // int32_t length is why larger sizes are split.
    virtual tresult write(void* buffer, int32_t numBytes, int32_t* numBytesWritten) = 0;
    virtual tresult seek(int64_t pos, int32_t mode, int64_t* result) = 0;
    virtual tresult tell(int64_t* pos) = 0;
};

class IParamValueQueue : public FUnknown {
public:
    virtual ParamID getParameterId() = 0;
    virtual int32_t getPointCount() = 0;
    // Offsets count frames from the start of the block, and values are normalized to 0..1. The
    // references are filled in by the host, so check the result before using them.
    virtual tresult getPoint(int32_t index, int32_t& sampleOffset, ParamValue& value) = 0;
    // `index` is an output, the place the new point received; Effect::applyChanges discards it.
    virtual tresult addPoint(int32_t sampleOffset, ParamValue value, int32_t& index) = 0;
};

class IParameterChanges : public FUnknown {
public:
    virtual int32_t getParameterCount() = 0;
    virtual IParamValueQueue* getParameterData(int32_t index) = 0;
    // The id goes by reference, which is an address in the binary call. Declaring it by value
    // would still compile, but the host would take the id itself for a pointer. Callers check the
    // returned queue for null.
    virtual IParamValueQueue* addParameterData(const ParamID& id, int32_t& index) = 0;
};

// Host objects that are only passed through: never called.
class IEventList;
// Left incomplete on purpose: pointers can be stored and passed, while a call through one does not
// compile.
class IPlugView;

class IComponentHandler : public FUnknown {
public:
    // An edit by the user runs beginEdit, performEdit as often as the value moves, then endEdit,
    // all with the same id.
    virtual tresult beginEdit(ParamID id) = 0;
    virtual tresult performEdit(ParamID id, ParamValue normalized) = 0;
    virtual tresult endEdit(ParamID id) = 0;
    virtual tresult restartComponent(int32_t flags) = 0;
};

struct ProcessData {
    int32_t processMode;
    int32_t symbolicSampleSize;
    // May be 0 when the host only delivers parameter changes; Effect::process still applies them
    // then.
    int32_t numSamples;
    int32_t numInputs;
    int32_t numOutputs;
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    // This and the output changes, the bus arrays and the context are tested for null by
    // Effect::process and its helpers before use.
    IParameterChanges* inputParameterChanges;
    IParameterChanges* outputParameterChanges;
    IEventList* inputEvents;
    IEventList* outputEvents;
    ProcessContext* processContext;
};

class IComponent : public IPluginBase {
public:
    // An array parameter is really a pointer: sizeof(classId) gives the pointer's size, so copy
    // sizeof(TUID) bytes.
    virtual tresult getControllerClassId(TUID classId) = 0;
    virtual tresult setIoMode(int32_t mode) = 0;
    virtual int32_t getBusCount(int32_t type, int32_t dir) = 0;
    virtual tresult getBusInfo(int32_t type, int32_t dir, int32_t index, BusInfo& bus) = 0;
    virtual tresult getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) = 0;
    virtual tresult activateBus(int32_t type, int32_t dir, int32_t index, TBool state) = 0;
    virtual tresult setActive(TBool state) = 0;
    virtual tresult setState(IBStream* state) = 0;
    virtual tresult getState(IBStream* state) = 0;
};

// Derives from FUnknown directly, not from IComponent. An object implementing both holds several
// FUnknown bases, so a conversion to FUnknown must name the path, and should use the same one each
// time because hosts compare that pointer for identity.
class IAudioProcessor : public FUnknown {
public:
    virtual tresult setBusArrangements(SpeakerArrangement* inputs, int32_t numIns,
                                       SpeakerArrangement* outputs, int32_t numOuts) = 0;
    virtual tresult getBusArrangement(int32_t dir, int32_t index, SpeakerArrangement& arr) = 0;
    // The answer has to agree with Effect::process, which returns kInvalidArgument for anything
    // but kSample32.
    virtual tresult canProcessSampleSize(int32_t symbolicSampleSize) = 0;
    virtual uint32_t getLatencySamples() = 0;
    virtual tresult setupProcessing(ProcessSetup& setup) = 0;
    virtual tresult setProcessing(TBool state) = 0;
    virtual tresult process(ProcessData& data) = 0;
    virtual uint32_t getTailSamples() = 0;
};

// An interface of its own because another method in IAudioProcessor would change a published
// table. The result is a mask of the kNeed values.
class IProcessContextRequirements : public FUnknown {
public:
    virtual uint32_t getProcessContextRequirements() = 0;
};

// The controller's own state pair shares its names with IComponent's and sits in other slots
// (6 and 7, against 12 and 13): named apart here so that one object can implement both.
class IEditController : public IPluginBase {
public:
    // Receives what IComponent::getState wrote, so the controller can match the processor. Effect
    // only checks that chunk and then follows its own processor, without loading the values again.
    virtual tresult setComponentState(IBStream* state) = 0;
    virtual tresult setControllerState(IBStream* state) = 0;
    virtual tresult getControllerState(IBStream* state) = 0;
    virtual int32_t getParameterCount() = 0;
    virtual tresult getParameterInfo(int32_t paramIndex, ParameterInfo& info) = 0;
    // `string` decays to TChar*, so the 128 units have to be given as a constant; sizeof(string)
    // would be a pointer's size.
    virtual tresult getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                          String128 string) = 0;
    // The text arrives without a length, which is what the `limit` of fromUtf16 is for.
    virtual tresult getParamValueByString(ParamID id, TChar* string,
                                          ParamValue& valueNormalized) = 0;
    // Plain values are in the parameter's own unit, normalized ones in 0..1. This and
    // plainParamToNormalized should undo each other, or a value drifts as the host converts it
    // back and forth.
    virtual ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
    virtual ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
    virtual ParamValue getParamNormalized(ParamID id) = 0;
    virtual tresult setParamNormalized(ParamID id, ParamValue value) = 0;
    virtual tresult setComponentHandler(IComponentHandler* handler) = 0;
    // Null tells the host there is no editor of the plug-in's own.
    virtual IPlugView* createView(FIDString name) = 0;
};

class IUnitInfo : public FUnknown {
public:
    virtual int32_t getUnitCount() = 0;
    virtual tresult getUnitInfo(int32_t unitIndex, UnitInfo& info) = 0;
    virtual int32_t getProgramListCount() = 0;
    virtual tresult getProgramListInfo(int32_t listIndex, ProgramListInfo& info) = 0;
    // `listId` is an id from ProgramListInfo, while `programIndex` counts from 0 within that list.
    // `name` has room for 128 units including the terminator.
    virtual tresult getProgramName(ProgramListID listId, int32_t programIndex,
                                   String128 name) = 0;
    virtual tresult getProgramInfo(ProgramListID listId, int32_t programIndex,
                                   const char* attributeId, String128 attributeValue) = 0;
    virtual tresult hasProgramPitchNames(ProgramListID listId, int32_t programIndex) = 0;
    virtual tresult getProgramPitchName(ProgramListID listId, int32_t programIndex,
                                        int16_t midiPitch, String128 name) = 0;
    virtual UnitID getSelectedUnit() = 0;
    virtual tresult selectUnit(UnitID unitId) = 0;
    virtual tresult getUnitByBus(int32_t type, int32_t dir, int32_t busIndex, int32_t channel,
                                 UnitID& unitId) = 0;
    virtual tresult setUnitProgramData(int32_t listOrUnitId, int32_t programIndex,
                                       IBStream* data) = 0;
};

// The layouts on every target: equal on ILP32 and LP64 except where a pointer is inside.
constexpr bool kLp64 = sizeof(void*) == 8;

// A changed array length or reordered field stops the build here; otherwise host and plug-in would
// silently read different bytes.
static_assert(sizeof(PFactoryInfo) == 452 && offsetof(PFactoryInfo, url) == 64 &&
              offsetof(PFactoryInfo, email) == 320 && offsetof(PFactoryInfo, flags) == 448);
static_assert(sizeof(PClassInfo) == 116 && offsetof(PClassInfo, cardinality) == 16 &&
              offsetof(PClassInfo, category) == 20 && offsetof(PClassInfo, name) == 52);
static_assert(sizeof(PClassInfo2) == 440 && offsetof(PClassInfo2, classFlags) == 116 &&
              offsetof(PClassInfo2, subCategories) == 120 && offsetof(PClassInfo2, vendor) == 248 &&
              offsetof(PClassInfo2, version) == 312 && offsetof(PClassInfo2, sdkVersion) == 376);
static_assert(sizeof(PClassInfoW) == 696 && offsetof(PClassInfoW, name) == 52 &&
              offsetof(PClassInfoW, classFlags) == 180 &&
              offsetof(PClassInfoW, subCategories) == 184 && offsetof(PClassInfoW, vendor) == 312 &&
              offsetof(PClassInfoW, version) == 440 && offsetof(PClassInfoW, sdkVersion) == 568);
static_assert(sizeof(BusInfo) == 276 && offsetof(BusInfo, channelCount) == 8 &&
              offsetof(BusInfo, name) == 12 && offsetof(BusInfo, busType) == 268 &&
              offsetof(BusInfo, flags) == 272);
static_assert(sizeof(RoutingInfo) == 12);
static_assert(sizeof(ProcessSetup) == 24 && offsetof(ProcessSetup, maxSamplesPerBlock) == 8 &&
              offsetof(ProcessSetup, sampleRate) == 16);
// The same size on both targets: with a 4-byte pointer the fields end at 20, and the 8-byte
// alignment rounds that up to 24.
static_assert(sizeof(AudioBusBuffers) == 24 && alignof(AudioBusBuffers) == 8 &&
              offsetof(AudioBusBuffers, silenceFlags) == 8 &&
              offsetof(AudioBusBuffers, channelBuffers32) == 16);
// `state` is followed by four bytes of padding, and so is `samplesToNextClock`, which ends at 108
// in a record of 112.
static_assert(sizeof(ProcessContext) == 112 && offsetof(ProcessContext, sampleRate) == 8 &&
              offsetof(ProcessContext, projectTimeSamples) == 16 &&
              offsetof(ProcessContext, systemTime) == 24 &&
              offsetof(ProcessContext, continousTimeSamples) == 32 &&
              offsetof(ProcessContext, projectTimeMusic) == 40 &&
              offsetof(ProcessContext, barPositionMusic) == 48 &&
              offsetof(ProcessContext, cycleStartMusic) == 56 &&
              offsetof(ProcessContext, cycleEndMusic) == 64 && offsetof(ProcessContext, tempo) == 72 &&
              offsetof(ProcessContext, timeSigNumerator) == 80 &&
              offsetof(ProcessContext, timeSigDenominator) == 84 &&
              offsetof(ProcessContext, chord) == 88 &&
              offsetof(ProcessContext, smpteOffsetSubframes) == 92 &&
              offsetof(ProcessContext, frameRate) == 96 &&
              offsetof(ProcessContext, samplesToNextClock) == 104);
static_assert(sizeof(ParameterInfo) == 792 && offsetof(ParameterInfo, title) == 4 &&
              offsetof(ParameterInfo, shortTitle) == 260 && offsetof(ParameterInfo, units) == 516 &&
              offsetof(ParameterInfo, stepCount) == 772 &&
              offsetof(ParameterInfo, defaultNormalizedValue) == 776 &&
              offsetof(ParameterInfo, unitId) == 784 && offsetof(ParameterInfo, flags) == 788);
static_assert(sizeof(UnitInfo) == 268 && offsetof(UnitInfo, name) == 8 &&
              offsetof(UnitInfo, programListId) == 264);
static_assert(sizeof(ProgramListInfo) == 264 && offsetof(ProgramListInfo, name) == 4 &&
              offsetof(ProgramListInfo, programCount) == 260);
// Five integers end at 20. LP64 pads to 24 before seven 8-byte pointers, making 80; ILP32 goes on
// directly with 4-byte ones, making 48.
static_assert(offsetof(ProcessData, numOutputs) == 16 &&
              offsetof(ProcessData, inputs) == (kLp64 ? 24 : 20) &&
              offsetof(ProcessData, outputs) == (kLp64 ? 32 : 24) &&
              offsetof(ProcessData, inputParameterChanges) == (kLp64 ? 40 : 28) &&
              offsetof(ProcessData, outputParameterChanges) == (kLp64 ? 48 : 32) &&
              offsetof(ProcessData, inputEvents) == (kLp64 ? 56 : 36) &&
              offsetof(ProcessData, outputEvents) == (kLp64 ? 64 : 40) &&
              offsetof(ProcessData, processContext) == (kLp64 ? 72 : 44) &&
              sizeof(ProcessData) == (kLp64 ? 80 : 48));
static_assert(sizeof(TBool) == 1 && sizeof(TChar) == 2 && sizeof(TUID) == 16);

}  // namespace vok::vst3
