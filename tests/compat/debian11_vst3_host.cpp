// A minimal VST 3 host linked against Debian 11's C library (glibc 2.31) and nothing else, and
// run on that C library: it enters the module, creates the effect, and for every factory
// program chooses the program through the program-change parameter, processes blocks at 48 kHz,
// reads the texts, writes the state and sets it back; then it releases the effect, which must
// give back every block it took. Creations whose allocations fail must answer kOutOfMemory and
// give back every block as well (the exception path of the plug-in's runtime on that C library).
//
//   debian11_vst3_host LIBRARY [BLOCKS]
//
// One digest line per program, as the VST 2.4 host prints them: the samples and the chunk are
// the same. Built without the C++ runtime, so the plug-in's is the only one in the process.
#include <dlfcn.h>
#include <gnu/libc-version.h>
#include <math.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "vst3/Identity.h"
#include "vst3/vst3.h"

using namespace vok::vst3;

#include "HostSupport.h"

namespace {

const char* const kHostName = "debian11_vst3_host";

constexpr int32_t kBlock = 256;
constexpr double kRate = 48000.0;

// A fixed memory stream with a read and write position.
class MemoryStream final : public IBStream {
public:
    // The host offers the plug-in no further interface on its own objects; the out pointer is
    // cleared so a caller that ignores the result still finds null.
    tresult queryInterface(const TUID, void** obj) override {
        *obj = nullptr;
        return kNoInterface;
    }
    // The stream lives on runProgram's stack, so the count is a constant and release never deletes
    // it.
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }
    tresult read(void* buffer, int32_t numBytes, int32_t* numBytesRead) override {
        // A read is cut to what is left: with size 100 and position 96, a request for 8 bytes
        // copies 4 and still answers kResultOk, so only numBytesRead tells of the short read.
        int32_t n = numBytes < size - position ? numBytes : size - position;
        // After a seek beyond size the difference is negative, and as a size_t it would become a
        // huge length for memcpy.
        if (n < 0) n = 0;
        memcpy(buffer, bytes + position, static_cast<size_t>(n));
        position += n;
        if (numBytesRead != nullptr) *numBytesRead = n;
        return kResultOk;
    }
    tresult write(void* buffer, int32_t numBytes, int32_t* numBytesWritten) override {
        // Writes are cut at the 4096 bytes of the array: at position 4090, a write of 10 bytes
        // stores 6 and reports 6.
        int32_t n = numBytes < static_cast<int32_t>(sizeof bytes) - position
                        ? numBytes
                        : static_cast<int32_t>(sizeof bytes) - position;
        memcpy(bytes + position, buffer, static_cast<size_t>(n));
        position += n;
        // size is the furthest byte ever written, not the last position: rewriting 8 bytes at
        // position 20 of a 100-byte stream leaves it at 100.
        if (position > size) size = position;
        if (numBytesWritten != nullptr) *numBytesWritten = n;
        return kResultOk;
    }
    tresult seek(int64_t pos, int32_t, int64_t* result) override {
        position = static_cast<int32_t>(pos);
        if (result != nullptr) *result = pos;
        return kResultOk;
    }
    tresult tell(int64_t* pos) override {
        *pos = position;
        return kResultOk;
    }
    uint8_t bytes[4096];
    int32_t size = 0;
    // Shared by read and write, so whoever wants to read back what was written must rewind first.
    int32_t position = 0;
};

// One queue holding one point.
class OnePoint final : public IParamValueQueue {
public:
    tresult queryInterface(const TUID, void** obj) override {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }
    ParamID getParameterId() override { return id; }
    int32_t getPointCount() override { return 1; }
    tresult getPoint(int32_t, int32_t& sampleOffset, ParamValue& v) override {
        // Offset 0 puts the change on the first frame of the block, so the whole block is meant to
        // run with the new program.
        sampleOffset = 0;
        v = value;
        return kResultOk;
    }
    tresult addPoint(int32_t, ParamValue, int32_t&) override { return kResultFalse; }
    ParamID id = 0;
    double value = 0.0;
};

// A change list with either no queue or one. The queue member stays in place throughout; count
// alone decides whether the plug-in is told of it.
class Changes final : public IParameterChanges {
public:
    tresult queryInterface(const TUID, void** obj) override {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }
    int32_t getParameterCount() override { return count; }
    IParamValueQueue* getParameterData(int32_t) override { return &queue; }
    IParamValueQueue* addParameterData(const ParamID&, int32_t&) override { return nullptr; }
    OnePoint queue;
    int32_t count = 0;
};

// Four interfaces of one effect. Each pointer stands for a reference of its own, which main has to
// release once.
struct Effect {
    IComponent* component = nullptr;
    IAudioProcessor* processor = nullptr;
    IEditController* controller = nullptr;
    IUnitInfo* units = nullptr;
};

// Expects an effect that is already active and processing. Nothing deactivates it between
// programs, so a digest may depend on the programs run before; compare runs that go through them
// in the same order.
void runProgram(Effect& e, int program, int programs, int blocks) {
    static float inLeft[kBlock], inRight[kBlock], outLeft[kBlock], outRight[kBlock];
    float* inputs[2] = {inLeft, inRight};
    float* outputs[2] = {outLeft, outRight};
    AudioBusBuffers in = {}, out = {};
    in.numChannels = out.numChannels = 2;
    in.channelBuffers32 = inputs;
    out.channelBuffers32 = outputs;
    Changes changes;
    changes.queue.id = kProgramParamId;
    // A parameter travels as a normalized value from 0 to 1, so the index is spread over that
    // range: of 5 programs, program 3 becomes 3 / 4 = 0.75 and program 4 becomes 1.0.
    changes.queue.value = static_cast<double>(program) / (programs - 1);
    changes.count = 1;
    ProcessData data = {};
    data.symbolicSampleSize = kSample32;
    data.numSamples = kBlock;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &in;
    data.outputs = &out;
    data.inputParameterChanges = &changes;

    String128 name = {};
    check(e.units->getProgramName(kProgramListId, program, name) == kResultOk && name[0] != 0,
          "the program has no name", program);
    char narrow[128] = {};
    // Keeps the low byte of each 16-bit character, which is exact for ASCII names. Stopping at 127
    // leaves the last zero of narrow as terminator.
    for (int i = 0; i < 127 && name[i] != 0; ++i) narrow[i] = static_cast<char>(name[i]);

    TestSignal signal;
    compat::Digest samples;
    bool finite = true;
    for (int b = 0; b < blocks; ++b) {
        for (int32_t i = 0; i < kBlock; ++i) {
            inLeft[i] = signal.next();
            inRight[i] = signal.next();
        }
        check(e.processor->process(data) == kResultOk, "process failed", program);
        // The program change goes out with the first block only; later blocks carry an empty list.
        changes.count = 0;
        for (int32_t i = 0; i < kBlock; ++i)
            finite = finite && isfinite(outLeft[i]) && isfinite(outRight[i]);
        // The raw bytes are digested, left channel before right, so a difference in a single bit
        // of one sample shows up when two lines are compared.
        samples.add(outLeft, sizeof outLeft);
        samples.add(outRight, sizeof outRight);
    }
    check(finite, "the output is not finite", program);

    // Texts are asked for at each parameter's default value rather than its current one. The whole
    // array is digested, including what follows the terminator, which is why text is zeroed for
    // each parameter.
    compat::Digest texts;
    for (int32_t p = 0; p < e.controller->getParameterCount(); ++p) {
        ParameterInfo info;
        check(e.controller->getParameterInfo(p, info) == kResultOk, "no parameter info", program);
        String128 text = {};
        e.controller->getParamStringByValue(info.id, info.defaultNormalizedValue, text);
        texts.add(info.title, sizeof info.title);
        texts.add(text, sizeof text);
    }

    MemoryStream stream;
    check(e.component->getState(&stream) == kResultOk && stream.size > 0, "getState failed",
          program);
    compat::Digest chunk;
    chunk.add(stream.bytes, static_cast<size_t>(stream.size));
    // getState left the position at the end of the data, where setState would read 0 bytes.
    stream.position = 0;
    check(e.component->setState(&stream) == kResultOk, "setState refused its own state", program);

    printf("program %2d  %-24s  samples %016llx  texts %016llx  chunk %5d %016llx\n", program,
           narrow, static_cast<unsigned long long>(samples.value),
           static_cast<unsigned long long>(texts.value), stream.size,
           static_cast<unsigned long long>(chunk.value));
}

// Creates an effect while allocation number `failing`, counted from 0, is made to fail. With judge
// false the outcome is ignored and only the side effects of the failure matter.
void failCreation(IPluginFactory* factory, long failing, bool judge) {
    liveBlocks = 0;
    allocations = 0;
    failAt = failing;
    counting = true;
    void* obj = nullptr;
    const tresult result =
        factory->createInstance(reinterpret_cast<const char*>(kClassId.bytes),
                                reinterpret_cast<const char*>(kIComponentIid.bytes), &obj);
    // Counting and the forced failure end before the host formats its message, so its own work
    // cannot disturb the figures.
    counting = false;
    failAt = -1;
    if (!judge) return;
    char what[128];
    // The wrong answer is named before kept blocks, so a message about blocks implies that the
    // result code was right.
    snprintf(what, sizeof what, "a creation whose allocation %ld fails %s", failing,
             result != kOutOfMemory ? "did not answer kOutOfMemory" : "kept blocks");
    check(result == kOutOfMemory && obj == nullptr && liveBlocks == 0, what, -1);
}

// A successful query adds a reference that the caller must release. The cast from void* is valid
// only if iid is the identifier of T itself.
template <typename T>
T* query(FUnknown* object, const Uid& iid) {
    void* obj = nullptr;
    if (object->queryInterface(reinterpret_cast<const char*>(iid.bytes), &obj) != kResultOk) {
        return nullptr;
    }
    return static_cast<T*>(obj);
}

}  // namespace

int main(int argc, char** argv) {
    const int blocks = compat::blocksToRun(argc, argv, "debian11_vst3_host", 16, 0, 0);
    if (blocks < 0) return 2;

    // RTLD_NOW resolves every function at load time, so a symbol this C library lacks is reported
    // here and not in the middle of processing.
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        fprintf(stderr, "debian11_vst3_host: cannot load %s: %s\n", argv[1], dlerror());
        return 1;
    }
    using GetFactory = IPluginFactory* (*)();
    using Enter = bool (*)(void*);
    using Exit = bool (*)();
    const auto getFactory = reinterpret_cast<GetFactory>(dlsym(library, "GetPluginFactory"));
    const auto enter = reinterpret_cast<Enter>(dlsym(library, "ModuleEntry"));
    const auto leave = reinterpret_cast<Exit>(dlsym(library, "ModuleExit"));
    if (getFactory == nullptr || enter == nullptr || leave == nullptr) {
        fprintf(stderr, "debian11_vst3_host: %s lacks a VST 3 entry\n", argv[1]);
        return 1;
    }
    // Printing before any counting also lets stdout take its buffer now; taken later, it would
    // look like a block the effect kept.
    printf("debian11_vst3_host: glibc %s, %s\n", gnu_get_libc_version(), argv[1]);
    // The module has to be entered before its factory is asked for.
    check(enter(library), "ModuleEntry failed", -1);
    IPluginFactory* factory = getFactory();
    PClassInfo classInfo;
    check(factory->getClassInfo(0, &classInfo) == kResultOk &&
              strcmp(classInfo.category, kCategory) == 0,
          "the factory lists no audio module class", -1);

    liveBlocks = 0;
    allocations = 0;
    counting = true;
    void* obj = nullptr;
    const tresult created =
        factory->createInstance(classInfo.cid, reinterpret_cast<const char*>(kIComponentIid.bytes), &obj);
    // Noted before initialize and processing add their own allocations, since the failure points
    // below must fall within creation.
    const long creationAllocations = allocations;
    if (created != kResultOk || obj == nullptr) {
        fprintf(stderr, "debian11_vst3_host: createInstance failed (%d)\n", created);
        return 1;
    }
    Effect e;
    e.component = static_cast<IComponent*>(obj);
    e.processor = query<IAudioProcessor>(e.component, kIAudioProcessorIid);
    e.controller = query<IEditController>(e.component, kIEditControllerIid);
    e.units = query<IUnitInfo>(e.component, kIUnitInfoIid);
    if (e.processor == nullptr || e.controller == nullptr || e.units == nullptr) {
        fprintf(stderr, "debian11_vst3_host: the effect lacks an interface\n");
        return 1;
    }
    check(e.component->initialize(nullptr) == kResultOk, "initialize failed", -1);
    // VST 3 wants the sample size, largest block and rate set while the component is still
    // inactive, hence before setActive.
    ProcessSetup setup = {0, kSample32, kBlock, kRate};
    check(e.processor->setupProcessing(setup) == kResultOk, "setupProcessing failed", -1);
    check(e.component->setActive(1) == kResultOk, "setActive failed", -1);
    e.processor->setProcessing(1);
    ProgramListInfo list;
    check(e.units->getProgramListInfo(0, list) == kResultOk, "no program list", -1);
    for (int program = 0; program < list.programCount; ++program) {
        runProgram(e, program, list.programCount, blocks);
    }
    // Shut down in the reverse order of the start. The four references go last, and only then can
    // the block count be judged.
    e.processor->setProcessing(0);
    e.component->setActive(0);
    e.component->terminate();
    e.units->release();
    e.controller->release();
    e.processor->release();
    e.component->release();
    counting = false;
    check(liveBlocks == 0, "the released effect kept blocks", -1);

    // The first exception makes the runtime set up what it keeps for the rest of the process,
    // which would count as kept blocks, so this round is not judged.
    failCreation(factory, 0, false);
    // The first, middle and last allocation of a creation: with 40 of them, numbers 0, 20 and 39.
    // The last one leaves the most to be undone.
    const long points[] = {0, creationAllocations / 2, creationAllocations - 1};
    for (long failing : points) failCreation(factory, failing, true);

    // The factory's code lies in the library, so it is released before ModuleExit and dlclose.
    factory->release();
    check(leave(), "ModuleExit failed", -1);
    dlclose(library);
    // Failed checks do not stop the run; they add up and decide the exit status here, so one run
    // reports them all.
    if (failures != 0) return 1;
    printf("debian11_vst3_host: OK: %d programs, %d blocks of %d frames at 48 kHz each; %ld "
           "allocations in creation, failures of 3 of them handled\n",
           list.programCount, blocks, kBlock, creationAllocations);
    return 0;
}
