// One CLAP instance: the plug-in record the host holds, the plug-in object and what the host
// offers. The record's functions (PluginRecord.cpp) and the extensions forward to it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "clap/clap.h"
#include "framework/Plugin.h"

namespace vok::clap {

class Instance {
public:
    Instance(const clap_host_t* host, std::unique_ptr<Plugin> plugin);

    static Instance& of(const clap_plugin_t* record) {
        return *static_cast<Instance*>(record->plugin_data);
    }

    // Asks for the host's extensions; each may be missing.
    void init();
    bool activate(double sampleRate, uint32_t minFrames, uint32_t longestBlock);
    void deactivate() { active = false; }
    int32_t process(const clap_process_t& process);
    // Parameter events outside processing, or between blocks while active.
    void flush(const clap_input_events_t* events);
    // Tells the host that values changed by other means than its events.
    void valuesChanged();

    clap_plugin_t record;
    Plugin& plugin() { return *effect; }
    const clap_host_t* host;
    const clap_host_preset_load_t* hostPresetLoad = nullptr;

private:
    // Runs `frames` frames (at least one) from `offset` with the transport where it stands.
    void run(uint32_t offset, uint32_t frames);

    std::unique_ptr<Plugin> effect;
    const clap_host_params_t* hostParams = nullptr;
    bool active = false;
    uint32_t maxFrames = 0;
    // Heard in place of inputs that the host does not pass.
    std::vector<float> silence;

    // The block being processed.
    float* inputs[2] = {};
    float* outputs[2] = {};
    bool silentInputs = false;
    TransportInfo transport;
    bool transportTold = false;
};

}  // namespace vok::clap
