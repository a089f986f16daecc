// The library's one exported function and the LV2 descriptor's entries. No exception may
// reach the host: instantiate and run end in a catch, and nothing else can throw.
#include <lv2/core/lv2.h>

#include <memory>

#include "engine/Vesperine.h"
#include "lv2/Instance.h"
#include "lv2/PortLayout.h"

namespace vok::lv2 {

namespace {

Instance* instanceOf(LV2_Handle handle) { return static_cast<Instance*>(handle); }

LV2_Handle instantiate(const LV2_Descriptor*, double sampleRate, const char*,
                       const LV2_Feature* const* features) {
    try {
        return new Instance(std::make_unique<Vesperine>(), sampleRate, features);
    } catch (...) {
        return nullptr;
    }
}

void connectPort(LV2_Handle handle, uint32_t port, void* buffer) {
    instanceOf(handle)->connect(port, buffer);
}

void activate(LV2_Handle handle) { instanceOf(handle)->activate(); }

void run(LV2_Handle handle, uint32_t frames) { instanceOf(handle)->run(frames); }

void deactivate(LV2_Handle) {}

void cleanup(LV2_Handle handle) { delete instanceOf(handle); }

const void* extensionData(const char*) { return nullptr; }

const LV2_Descriptor kDescriptor = {kPluginUri, instantiate, connectPort, activate,
                                    run,        deactivate,  cleanup,     extensionData};

}  // namespace

}  // namespace vok::lv2

extern "C" __attribute__((visibility("default"))) const LV2_Descriptor* lv2_descriptor(
    uint32_t index) {
    return index == 0 ? &vok::lv2::kDescriptor : nullptr;
}
