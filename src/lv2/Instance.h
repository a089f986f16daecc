// One LV2 instance: the plug-in object, the host's port buffers and the host's clock. The LV2
// descriptor's functions (Entry.cpp) forward to these operations.
#pragma once

#include <cstdint>
#include <memory>

#include <lv2/core/lv2.h>

#include "framework/Plugin.h"
#include "lv2/ControlPorts.h"
#include "lv2/HostClock.h"

namespace vok::lv2 {

class Instance {
public:
    // Takes the constructed plug-in and prepares it for `sampleRate`, so that nothing is
    // allocated once the host runs it.
    Instance(std::unique_ptr<Plugin> plugin, double sampleRate,
             const LV2_Feature* const* features);

    void connect(uint32_t port, void* buffer);
    void activate();
    void run(uint32_t frames);

private:
    void processFrames(uint32_t offset, uint32_t frames);
    void readTimeEvents(uint32_t frames);

    std::unique_ptr<Plugin> plugin;
    ControlPorts controls;
    HostClock clock;
    const float* inputs[2] = {};
    float* outputs[2] = {};
    const LV2_Atom_Sequence* timeEvents = nullptr;
};

}  // namespace vok::lv2
