#include "vst3/Effect.h"

#include <cmath>
#include <cstring>

#include "vst3/Identity.h"
#include "vst3/Text.h"

namespace vok::vst3 {

namespace {

bool sameId(const TUID iid, const Uid& uid) { return std::memcmp(iid, uid.bytes, 16) == 0; }

bool isMainAudioBus(int32_t type, int32_t dir, int32_t index) {
    return type == kAudio && (dir == kInput || dir == kOutput) && index == 0;
}

}  // namespace

Effect::Effect(std::unique_ptr<Plugin> constructed)
    : plugin(std::move(constructed)),
      controllerValues(new double[static_cast<size_t>(plugin->parameterCount()) + 2]),
      pendingValues(new double[static_cast<size_t>(plugin->parameterCount())]) {
    followProcessor();
    const int32_t last = programCount() - 1;
    controllerValues[programSlot()] =
        last > 0 ? static_cast<double>(plugin->currentProgram) / last : 0.0;
    controllerValues[bypassSlot()] = plugin->isBypassed() ? 1.0 : 0.0;
}

tresult Effect::queryInterface(const TUID iid, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    void* found = nullptr;
    if (iid == nullptr) {
        found = nullptr;
    } else if (sameId(iid, kFUnknownIid) || sameId(iid, kIPluginBaseIid) ||
               sameId(iid, kIComponentIid)) {
        found = static_cast<IComponent*>(this);
    } else if (sameId(iid, kIAudioProcessorIid)) {
        found = static_cast<IAudioProcessor*>(this);
    } else if (sameId(iid, kIProcessContextRequirementsIid)) {
        found = static_cast<IProcessContextRequirements*>(this);
    } else if (sameId(iid, kIEditControllerIid)) {
        found = static_cast<IEditController*>(this);
    } else if (sameId(iid, kIUnitInfoIid)) {
        found = static_cast<IUnitInfo*>(this);
    }
    *obj = found;
    if (found == nullptr) return kNoInterface;
    addRef();
    return kResultOk;
}

uint32_t Effect::addRef() { return references.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32_t Effect::release() {
    const uint32_t left = references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

// Everything is built with the object, so that no call finds it half made; a host that
// initializes the object in both of its roles, or terminates and initializes it again, finds
// it as it was.
tresult Effect::initialize(FUnknown*) { return kResultOk; }
tresult Effect::terminate() { return kResultOk; }

tresult Effect::getControllerClassId(TUID) { return kNotImplemented; }
tresult Effect::setIoMode(int32_t) { return kNotImplemented; }

int32_t Effect::getBusCount(int32_t type, int32_t dir) {
    return type == kAudio && (dir == kInput || dir == kOutput) ? 1 : 0;
}

tresult Effect::getBusInfo(int32_t type, int32_t dir, int32_t index, BusInfo& bus) {
    if (!isMainAudioBus(type, dir, index)) return kInvalidArgument;
    std::memset(&bus, 0, sizeof bus);
    bus.mediaType = kAudio;
    bus.direction = dir;
    bus.channelCount = 2;
    copyUtf16(bus.name, dir == kInput ? "Stereo In" : "Stereo Out", 128);
    bus.busType = kMain;
    bus.flags = kDefaultActive;
    return kResultOk;
}

tresult Effect::getRoutingInfo(RoutingInfo&, RoutingInfo&) { return kNotImplemented; }

// The buses carry audio whether the host switches them off or not; a switched-off bus comes
// without buffers, which `process` answers with silence.
tresult Effect::activateBus(int32_t type, int32_t dir, int32_t index, TBool) {
    return isMainAudioBus(type, dir, index) ? kResultOk : kInvalidArgument;
}

tresult Effect::setActive(TBool state) {
    try {
        if (state != 0) plugin->resume();
    } catch (...) {
        return kOutOfMemory;
    }
    active.store(state != 0, std::memory_order_release);
    return kResultOk;
}

tresult Effect::setBusArrangements(SpeakerArrangement* inputs, int32_t numIns,
                                   SpeakerArrangement* outputs, int32_t numOuts) {
    const bool stereo = numIns == 1 && numOuts == 1 && inputs != nullptr && outputs != nullptr &&
                        inputs[0] == kStereo && outputs[0] == kStereo;
    return stereo ? kResultTrue : kResultFalse;
}

tresult Effect::getBusArrangement(int32_t dir, int32_t index, SpeakerArrangement& arr) {
    if (!isMainAudioBus(kAudio, dir, index)) return kInvalidArgument;
    arr = kStereo;
    return kResultTrue;
}

tresult Effect::canProcessSampleSize(int32_t symbolicSampleSize) {
    return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

uint32_t Effect::getLatencySamples() { return static_cast<uint32_t>(plugin->descriptor.initialDelay); }

tresult Effect::setupProcessing(ProcessSetup& setup) {
    if (setup.symbolicSampleSize != kSample32) return kResultFalse;
    if (!(setup.sampleRate > 0.0) || !std::isfinite(setup.sampleRate) ||
        setup.maxSamplesPerBlock < 1) {
        return kInvalidArgument;
    }
    plugin->hostSampleRate = setup.sampleRate;
    plugin->hostBlockSize = setup.maxSamplesPerBlock;
    plugin->prepared = false;
    return kResultOk;
}

tresult Effect::setProcessing(TBool) { return kResultOk; }

uint32_t Effect::getTailSamples() {
    const int32_t tail = plugin->tailFrames();
    return tail > 0 ? static_cast<uint32_t>(tail) : 0;
}

uint32_t Effect::getProcessContextRequirements() { return kContextRequirements; }

}  // namespace vok::vst3
