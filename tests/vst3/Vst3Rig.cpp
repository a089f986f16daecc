/*
 * Plays the host for the plug-in in the tests. The rig creates the component through the factory,
 * asks it for its other interfaces, and takes it through initialize, setup, activation and
 * processing, then back in the destructor. Parameter changes travel to and from a block in change
 * lists, whose queues are reused from block to block. State passes through a memory stream that
 * can be told to deliver short reads or to fail.
 */
#include "vst3/Vst3Rig.h"

#include <cstring>
#include <stdexcept>

#include "vst3/Identity.h"

extern "C" vok::vst3::IPluginFactory* GetPluginFactory();

namespace vok::test {

using namespace vst3;

namespace {

// A hard limit: the 65th distinct ID in one list gets no queue. The points are only reserved, so a
// queue with more than 64 still grows, but then allocates.
constexpr size_t kReservedQueues = 64;
constexpr size_t kReservedPoints = 64;

// The returned pointer carries no count of its own: it is valid until the destructor releases
// `component` and must not be released separately.
template <typename T>
T* query(FUnknown* object, const Uid& iid) {
    void* obj = nullptr;
    if (object->queryInterface(reinterpret_cast<const char*>(iid.bytes), &obj) != kResultOk) {
        throw std::runtime_error("the effect lacks an interface");
    }
    object->release();  // one count for the whole object, kept through `component`
    return static_cast<T*>(obj);
}

}  // namespace

tresult MemoryStream::read(void* buffer, int32_t numBytes, int32_t* numBytesRead) {
    // Set before any exit, so a failed read reports 0 bytes too.
    if (numBytesRead != nullptr) *numBytesRead = 0;
    if (failReads) return kResultFalse;
    size_t n = numBytes < 0 ? 0 : static_cast<size_t>(numBytes);
    // A short read still succeeds: with a limit of 3, asking for 8 delivers 3 and returns
    // kResultTrue.
    if (chunkLimit > 0 && n > static_cast<size_t>(chunkLimit)) n = static_cast<size_t>(chunkLimit);
    // seek may leave the position past the end; the test keeps the unsigned subtraction from
    // wrapping.
    const size_t left = position < bytes.size() ? bytes.size() - position : 0;
    if (n > left) n = left;
    // An empty stream has no bytes to copy from, not even none.
    if (n > 0) std::memcpy(buffer, bytes.data() + position, n);
    position += n;
    if (numBytesRead != nullptr) *numBytesRead = static_cast<int32_t>(n);
    return kResultTrue;
}

tresult MemoryStream::write(void* buffer, int32_t numBytes, int32_t* numBytesWritten) {
    if (numBytes < 0) return kInvalidArgument;
    const size_t n = static_cast<size_t>(numBytes);
    // Grows only when needed, so writing in the middle keeps the bytes behind. A gap left by
    // seeking past the end is filled with zeros.
    if (bytes.size() < position + n) bytes.resize(position + n);
    if (n > 0) std::memcpy(bytes.data() + position, buffer, n);
    position += n;
    if (numBytesWritten != nullptr) *numBytesWritten = numBytes;
    return kResultTrue;
}

tresult MemoryStream::seek(int64_t pos, int32_t mode, int64_t* result) {
    const int64_t base = mode == kIBSeekCur ? static_cast<int64_t>(position)
                         : mode == kIBSeekEnd ? static_cast<int64_t>(bytes.size())
                                              : 0;
    // A refused seek leaves the position where it was; a position past the end is allowed.
    if (base + pos < 0) return kInvalidArgument;
    position = static_cast<size_t>(base + pos);
    if (result != nullptr) *result = static_cast<int64_t>(position);
    return kResultTrue;
}

tresult MemoryStream::tell(int64_t* pos) {
    if (pos != nullptr) *pos = static_cast<int64_t>(position);
    return kResultTrue;
}

tresult PointQueue::getPoint(int32_t index, int32_t& sampleOffset, double& value) {
    if (index < 0 || index >= getPointCount()) return kInvalidArgument;
    sampleOffset = points[static_cast<size_t>(index)].first;
    value = points[static_cast<size_t>(index)].second;
    return kResultTrue;
}

tresult PointQueue::addPoint(int32_t sampleOffset, double value, int32_t& index) {
    // Points stay in the order they were added and are not sorted by offset, so callers add them
    // in time order if they need it.
    index = getPointCount();
    points.emplace_back(sampleOffset, value);
    return kResultTrue;
}

ChangeList::ChangeList() : queues(kReservedQueues) {
    for (PointQueue& queue : queues) queue.points.reserve(kReservedPoints);
}

IParamValueQueue* ChangeList::getParameterData(int32_t index) {
    // Bounded by `used`, not by the vector's size, since queues beyond it may still hold an
    // earlier block's points.
    return index >= 0 && index < used ? &queues[static_cast<size_t>(index)] : nullptr;
}

IParamValueQueue* ChangeList::addParameterData(const ParamID& id, int32_t& index) {
    // An ID has one queue per list; asking again returns the same one with its points.
    for (int32_t i = 0; i < used; ++i) {
        if (queues[static_cast<size_t>(i)].id == id) {
            index = i;
            return &queues[static_cast<size_t>(i)];
        }
    }
    if (static_cast<size_t>(used) == queues.size()) return nullptr;
    index = used;
    PointQueue& queue = queues[static_cast<size_t>(used++)];
    queue.id = id;
    // Drops what an earlier block left but keeps the capacity, so reuse allocates nothing.
    queue.points.clear();
    return &queue;
}

void ChangeList::add(ParamID id, int32_t offset, double value) {
    int32_t index = 0;
    int32_t point = 0;
    IParamValueQueue* queue = addParameterData(id, index);
    if (queue == nullptr) throw std::runtime_error("too many queues");
    queue->addPoint(offset, value, point);
}

// Leaves the queues as they are; each is emptied when it is next handed out.
void ChangeList::clear() { used = 0; }

const PointQueue* ChangeList::find(ParamID id) const {
    for (int32_t i = 0; i < used; ++i) {
        if (queues[static_cast<size_t>(i)].id == id) return &queues[static_cast<size_t>(i)];
    }
    return nullptr;
}

ProcessContext playingContext(size_t frame, float bpm, double sampleRate) {
    ProcessContext context = {};
    context.state = kPlaying | kTempoValid | kProjectTimeMusicValid;
    context.sampleRate = sampleRate;
    context.projectTimeSamples = static_cast<int64_t>(frame);
    context.tempo = bpm;
    // In quarter notes: frame 48000 at 120 bpm and 48000 Hz is 48000 * 120 / (60 * 48000) = 2.
    context.projectTimeMusic = static_cast<double>(frame) * bpm / (60.0 * sampleRate);
    context.timeSigNumerator = 4;
    context.timeSigDenominator = 4;
    return context;
}

Vst3Rig::Vst3Rig(double sampleRate, int32_t maxBlockSize, bool activate) {
    void* obj = nullptr;
    IPluginFactory* factory = GetPluginFactory();
    if (factory->createInstance(reinterpret_cast<const char*>(kClassId.bytes),
                                reinterpret_cast<const char*>(kIComponentIid.bytes),
                                &obj) != kResultOk) {
        throw std::runtime_error("createInstance failed");
    }
    component = static_cast<IComponent*>(obj);
    processor = query<IAudioProcessor>(component, kIAudioProcessorIid);
    controller = query<IEditController>(component, kIEditControllerIid);
    units = query<IUnitInfo>(component, kIUnitInfoIid);
    // The order matters to a VST 3 component: initialize, then the setup while inactive, then
    // setActive, then setProcessing.
    component->initialize(nullptr);
    ProcessSetup setup = {0, kSample32, maxBlockSize, sampleRate};
    processor->setupProcessing(setup);
    if (activate) {
        component->setActive(1);
        processor->setProcessing(1);
    }
}

// Undoes the constructor's steps in reverse, also for a rig that was never activated. The last
// release ends the other three pointers as well.
Vst3Rig::~Vst3Rig() {
    processor->setProcessing(0);
    component->setActive(0);
    component->terminate();
    component->release();
}

tresult Vst3Rig::process(float** inputs, float** outputs, int32_t frames, ChangeList* changes,
                         const ProcessContext* context, ChangeList* output) {
    AudioBusBuffers in = {};
    AudioBusBuffers out = {};
    in.numChannels = out.numChannels = 2;
    in.channelBuffers32 = inputs;
    out.channelBuffers32 = outputs;
    ProcessData data = {};
    data.symbolicSampleSize = kSample32;
    data.numSamples = frames;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &in;
    data.outputs = &out;
    data.inputParameterChanges = changes;
    data.outputParameterChanges = output;
    // ProcessData holds a non-const pointer, so the cast lets callers pass a const context.
    data.processContext = const_cast<ProcessContext*>(context);
    return processor->process(data);
}

tresult Vst3Rig::flush(ChangeList& changes) {
    // The zeroed structure means no frames, no buses, no context and no place for output changes.
    ProcessData data = {};
    data.symbolicSampleSize = kSample32;
    data.inputParameterChanges = &changes;
    return processor->process(data);
}

std::vector<uint8_t> Vst3Rig::state() {
    MemoryStream stream;
    if (component->getState(&stream) != kResultOk) throw std::runtime_error("getState failed");
    return stream.bytes;
}

tresult Vst3Rig::setState(std::vector<uint8_t> bytes) {
    // The stream lives only for this call, and its reference counts do nothing, so a component may
    // not keep it.
    MemoryStream stream(std::move(bytes));
    return component->setState(&stream);
}

}  // namespace vok::test
