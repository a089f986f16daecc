/*
 * Loads a VST 3 module, creates its component, processor and controller, and feeds them blocks.
 * Parameter changes gather in a pending list, go out with the next block and are cleared after it;
 * a second list collects what the plug-in reports and is emptied before each block. Both lists use
 * queues reserved at construction. Interface pointers gained from the factory or from
 * queryInterface are counted references, which the destructor gives back before it unloads the
 * library.
 */
#include "Vst3Session.h"

#include <dlfcn.h>
#include <sys/utsname.h>

#include <cstring>
#include <stdexcept>

namespace bench {

using namespace vok::vst3;

namespace {

const char* id(const Uid& uid) { return reinterpret_cast<const char*>(uid.bytes); }

// Returns null when the object lacks the interface. Otherwise the caller holds a reference and has
// to release it.
template <typename T>
T* query(FUnknown* object, const Uid& iid) {
    void* obj = nullptr;
    return object->queryInterface(id(iid), &obj) == kResultOk ? static_cast<T*>(obj) : nullptr;
}

std::string narrow(const TChar* text) {
    std::string s;
    for (int i = 0; i < 128 && text[i] != 0; ++i) s += text[i] < 128 ? static_cast<char>(text[i]) : '?';
    return s;
}

}  // namespace

// Reserves each queue in place, after the vector exists. The vector is never resized later, so
// pointers to its queues stay valid.
Vst3Changes::Vst3Changes() : queues(64) {
    for (Queue& q : queues) q.points.reserve(16);
}

tresult Vst3Changes::queryInterface(const TUID, void** obj) {
    *obj = nullptr;
    return kNoInterface;
}

// Queues at or past used hold leftovers of earlier blocks and count as absent.
IParamValueQueue* Vst3Changes::getParameterData(int32_t index) {
    return index >= 0 && index < used ? &queues[static_cast<size_t>(index)] : nullptr;
}

// One queue per parameter: a known ID returns its queue, a new one takes the next free slot. With
// all 64 in use, a new ID gets null.
IParamValueQueue* Vst3Changes::addParameterData(const ParamID& paramId, int32_t& index) {
    for (int32_t i = 0; i < used; ++i) {
        if (queues[static_cast<size_t>(i)].id == paramId) {
            index = i;
            return &queues[static_cast<size_t>(i)];
        }
    }
    if (static_cast<size_t>(used) == queues.size()) return nullptr;
    index = used;
    Queue& q = queues[static_cast<size_t>(used++)];
    q.id = paramId;
    // Clearing the list only resets its count, so old points are dropped here, when the slot is
    // taken again. The reserved capacity remains.
    q.points.clear();
    return &q;
}

tresult Vst3Changes::Queue::queryInterface(const TUID, void** obj) {
    *obj = nullptr;
    return kNoInterface;
}

tresult Vst3Changes::Queue::getPoint(int32_t index, int32_t& offset, double& value) {
    if (index < 0 || index >= getPointCount()) return kInvalidArgument;
    offset = points[static_cast<size_t>(index)].first;
    value = points[static_cast<size_t>(index)].second;
    return kResultOk;
}

tresult Vst3Changes::Queue::addPoint(int32_t offset, double value, int32_t& index) {
    // A full queue refuses the point, since growing would allocate during a block.
    if (points.size() == points.capacity()) return kResultFalse;
    index = getPointCount();
    points.emplace_back(offset, value);
    return kResultOk;
}

Vst3Session::Vst3Session(const std::string& bundle, double sampleRate, int blockFrames)
    : Session(sampleRate, blockFrames) {
    utsname machine;
    uname(&machine);
    // The module is named after its bundle: /x/Foo.vst3 on x86_64 leads to
    // /x/Foo.vst3/Contents/x86_64-linux/Foo.so. The bundle path must not end in a slash, or the
    // name would be empty.
    std::string name = bundle.substr(bundle.find_last_of('/') + 1);
    name = name.substr(0, name.rfind(".vst3"));
    const std::string path = bundle + "/Contents/" + machine.machine + "-linux/" + name + ".so";
    library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) throw std::runtime_error("cannot load " + path + ": " + dlerror());
    using Entry = bool (*)(void*);
    using GetFactory = IPluginFactory* (*)();
    const auto entry = reinterpret_cast<Entry>(dlsym(library, "ModuleEntry"));
    const auto getFactory = reinterpret_cast<GetFactory>(dlsym(library, "GetPluginFactory"));
    // ModuleEntry runs only if both functions were found, and it has to succeed before the factory
    // is asked for.
    if (entry == nullptr || getFactory == nullptr || !entry(library)) {
        throw std::runtime_error(path + " is no VST 3 module");
    }
    IPluginFactory* factory = getFactory();
    // Stops at the first audio class that can be created; one that fails is passed over for the
    // next.
    for (int32_t i = 0; i < factory->countClasses() && component == nullptr; ++i) {
        PClassInfo info;
        if (factory->getClassInfo(i, &info) != kResultOk ||
            std::strcmp(info.category, "Audio Module Class") != 0) {
            continue;
        }
        void* obj = nullptr;
        if (factory->createInstance(info.cid, id(kIComponentIid), &obj) == kResultOk) {
            component = static_cast<IComponent*>(obj);
        }
    }
    if (component == nullptr || component->initialize(nullptr) != kResultOk) {
        throw std::runtime_error(path + " made no audio module");
    }
    processor = query<IAudioProcessor>(component, kIAudioProcessorIid);
    if (processor == nullptr) throw std::runtime_error(path + " has no audio processor");
    // Some plug-ins implement component and controller in one object, which this query finds.
    // Otherwise the controller is a class of its own, created by its ID and initialised
    // separately. It may stay null: processing does not need it.
    controller = query<IEditController>(component, kIEditControllerIid);
    if (controller == nullptr) {
        TUID cid;
        void* obj = nullptr;
        if (component->getControllerClassId(cid) == kResultOk &&
            factory->createInstance(cid, id(kIEditControllerIid), &obj) == kResultOk) {
            controller = static_cast<IEditController*>(obj);
            controller->initialize(nullptr);
        }
    }
    BusInfo bus;
    // If the plug-in gives no bus information, the count stays at the stereo default.
    if (component->getBusInfo(kAudio, kInput, 0, bus) == kResultOk) inputChannels = bus.channelCount;
    if (component->getBusInfo(kAudio, kOutput, 0, bus) == kResultOk) outputChannels = bus.channelCount;
    component->activateBus(kAudio, kInput, 0, 1);
    component->activateBus(kAudio, kOutput, 0, 1);
    // Buses and setup have to be settled while the component is inactive; then it is made active,
    // and processing is switched on last.
    ProcessSetup setup = {0, kSample32, block, rate};
    processor->setupProcessing(setup);
    component->setActive(1);
    processor->setProcessing(1);
    factory->release();
}

// Stops processing before deactivating, then lets go of the interfaces.
Vst3Session::~Vst3Session() {
    processor->setProcessing(0);
    component->setActive(0);
    if (controller != nullptr) {
        controller->terminate();
        controller->release();
    }
    processor->release();
    component->terminate();
    component->release();
    using Exit = bool (*)();
    // ModuleExit is optional. It runs after the objects are released and before its code is
    // unmapped.
    if (const auto leave = reinterpret_cast<Exit>(dlsym(library, "ModuleExit"))) leave();
    dlclose(library);
}

// Queues the change at offset 0 of the next block. One block takes changes for up to 64 different
// parameters; repeated calls for one parameter add points to the same queue.
void Vst3Session::setParameter(ParamID paramId, double normalized) {
    int32_t index = 0;
    int32_t point = 0;
    if (IParamValueQueue* q = pending.addParameterData(paramId, index)) q->addPoint(0, normalized, point);
}

// Without a controller the list is empty.
std::vector<std::pair<ParamID, std::string>> Vst3Session::parameters() {
    std::vector<std::pair<ParamID, std::string>> list;
    for (int32_t i = 0; controller != nullptr && i < controller->getParameterCount(); ++i) {
        ParameterInfo info;
        if (controller->getParameterInfo(i, info) == kResultOk) list.emplace_back(info.id, narrow(info.title));
    }
    return list;
}

void Vst3Session::locate(double blockFrame) {
    context.state = kPlaying | kTempoValid | kProjectTimeMusicValid;
    context.sampleRate = rate;
    context.tempo = kTempo;
    context.projectTimeSamples = static_cast<int64_t>(blockFrame);
    // Musical time counts quarter notes: frame 48000 at 48 kHz is 48000 * 120 / (60 * 48000) = 2.
    context.projectTimeMusic = blockFrame * kTempo / (60.0 * rate);
    // Done here, outside the timed part, so the plug-in finds an empty list.
    output.clear();
}

void Vst3Session::processAudio() {
    float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {outL.data(), outR.data()};
    AudioBusBuffers inBus = {};
    AudioBusBuffers outBus = {};
    // Only two channel buffers exist, so the count is capped at 2; a mono bus uses just the left
    // one.
    inBus.numChannels = inputChannels < 2 ? inputChannels : 2;
    inBus.channelBuffers32 = in;
    outBus.numChannels = outputChannels < 2 ? outputChannels : 2;
    outBus.channelBuffers32 = out;
    ProcessData data = {};
    data.symbolicSampleSize = kSample32;
    data.numSamples = block;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    data.inputParameterChanges = &pending;
    data.outputParameterChanges = &output;
    data.processContext = &context;
    processor->process(data);
    // Each change is delivered once. Without this the next block would repeat it.
    pending.clear();
}

}  // namespace bench
