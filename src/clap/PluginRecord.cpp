// No exception may reach the host: every entry that can throw ends in a catch.
#include "clap/PluginRecord.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "clap/Descriptor.h"
#include "clap/Instance.h"
#include "clap/Parameters.h"
#include "clap/Presets.h"
#include "clap/State.h"
#include "engine/Vesperine.h"
#include "framework/TextCopy.h"

namespace vok::clap {

namespace {

// plugin_data, which createPlugin sets to the Instance, is the way from the host's record back to
// the object.
Plugin& pluginOf(const clap_plugin_t* record) { return Instance::of(record).plugin(); }

// Audio ports: one stereo main input and output that may share their buffers.
uint32_t portCount(const clap_plugin_t*, bool) { return 1; }

bool portInfo(const clap_plugin_t*, uint32_t index, bool isInput, clap_audio_port_info_t* info) {
    if (index != 0 || info == nullptr) return false;
    std::memset(info, 0, sizeof *info);
    info->id = 0;
    copyText(info->name, isInput ? "Stereo In" : "Stereo Out", sizeof info->name - 1);
    info->flags = CLAP_AUDIO_PORT_IS_MAIN;
    info->channel_count = 2;
    info->port_type = "stereo";
    // Input and output ports are numbered apart, so both are 0; naming port 0 of the other side
    // lets the host pass one buffer for both.
    info->in_place_pair = 0;
    return true;
}

const clap_plugin_audio_ports_t kAudioPorts = {portCount, portInfo};

// Parameters.
uint32_t paramCount(const clap_plugin_t* record) {
    return clapParameterCount(pluginOf(record));
}

bool paramInfo(const clap_plugin_t* record, uint32_t index, clap_param_info_t* info) {
    return info != nullptr && describeParameter(pluginOf(record), index, *info);
}

bool paramValue(const clap_plugin_t* record, clap_id id, double* value) {
    const Plugin& plugin = pluginOf(record);
    const int32_t index = parameterIndex(plugin, id);
    if (index < 0 || value == nullptr) return false;
    *value = currentValue(plugin, index);
    return true;
}

bool paramValueToText(const clap_plugin_t* record, clap_id id, double value, char* buffer,
                      uint32_t capacity) {
    Plugin& plugin = pluginOf(record);
    const int32_t index = parameterIndex(plugin, id);
    if (index < 0) return false;
    try {
        return valueToText(plugin, index, value, buffer, capacity);
    } catch (...) {
        return false;
    }
}

bool paramTextToValue(const clap_plugin_t* record, clap_id id, const char* text, double* value) {
    const Plugin& plugin = pluginOf(record);
    const int32_t index = parameterIndex(plugin, id);
    if (index < 0 || text == nullptr || value == nullptr) return false;
    return textToValue(plugin, index, text, *value);
}

void paramFlush(const clap_plugin_t* record, const clap_input_events_t* in,
                const clap_output_events_t*) {
    Instance::of(record).flush(in);
}

const clap_plugin_params_t kParams = {paramCount,       paramInfo,        paramValue,
                                      paramValueToText, paramTextToValue, paramFlush};

// State.
bool stateSave(const clap_plugin_t* record, const clap_ostream_t* stream) {
    try {
        return saveState(pluginOf(record), stream);
    } catch (...) {
        return false;
    }
}

bool stateLoad(const clap_plugin_t* record, const clap_istream_t* stream) {
    try {
        if (!loadState(pluginOf(record), stream)) return false;
    } catch (...) {
        return false;
    }
    // Told only after a load that succeeded, since the host's own copies of the values may be
    // stale from then on.
    Instance::of(record).valuesChanged();
    return true;
}

const clap_plugin_state_t kState = {stateSave, stateLoad};

// 0 tells the host to shift nothing to keep this track in time with others.
uint32_t latency(const clap_plugin_t*) { return 0; }

const clap_plugin_latency_t kLatency = {latency};

uint32_t tail(const clap_plugin_t* record) {
    // A negative count is raised to 0 first; cast as it is, -1 would become 4294967295.
    return static_cast<uint32_t>(std::max(pluginOf(record).tailFrames(), 0));
}

const clap_plugin_tail_t kTail = {tail};

// loadProgram decides whether the location and key name one of the programs. Only then does the
// host hear of it, in two ways: valuesChanged has it read the values again, and loaded, where the
// host offers it, tells it which preset is now in place.
bool presetFromLocation(const clap_plugin_t* record, uint32_t kind, const char* location,
                        const char* key) {
    Instance& instance = Instance::of(record);
    if (!loadProgram(instance.plugin(), kind, location, key)) return false;
    instance.valuesChanged();
    const clap_host_preset_load_t* host = instance.hostPresetLoad;
    if (host != nullptr && host->loaded != nullptr) host->loaded(instance.host, kind, location, key);
    return true;
}

const clap_plugin_preset_load_t kPresetLoad = {presetFromLocation};

// The plug-in record.
bool init(const clap_plugin_t* record) {
    // True even when the host offers none of these extensions: each use of them checks for null.
    Instance::of(record).init();
    return true;
}

// The record is a member of the Instance, so this frees the record itself too, and the host's
// pointer is dead afterwards.
void destroy(const clap_plugin_t* record) { delete &Instance::of(record); }

bool activate(const clap_plugin_t* record, double sampleRate, uint32_t minFrames,
              uint32_t maxFrames) {
    try {
        return Instance::of(record).activate(sampleRate, minFrames, maxFrames);
    } catch (...) {
        return false;
    }
}

void deactivate(const clap_plugin_t* record) { Instance::of(record).deactivate(); }

bool startProcessing(const clap_plugin_t*) { return true; }

void stopProcessing(const clap_plugin_t*) {}

// The next block starts from silence, with the values as they are.
void reset(const clap_plugin_t* record) {
    // Only a flag is raised; the effect's audio state is not touched in this call. The release
    // order makes what this thread wrote before visible to a thread that reads the flag with
    // acquire.
    pluginOf(record).resetRequested.store(true, std::memory_order_release);
}

int32_t process(const clap_plugin_t* record, const clap_process_t* block) {
    if (block == nullptr) return CLAP_PROCESS_ERROR;
    try {
        return Instance::of(record).process(*block);
    } catch (...) {
        return CLAP_PROCESS_ERROR;
    }
}

const void* extension(const clap_plugin_t*, const char* id) {
    if (id == nullptr) return nullptr;
    struct Known {
        const char* id;
        const void* extension;
    };
    // The draft ID of preset loading leads to the same table as the final one, so a host that
    // knows either can use it. An ID that is not listed gives null, CLAP's answer for an extension
    // that is not supported.
    static const Known kKnown[] = {
        {kAudioPortsId, &kAudioPorts}, {kParamsId, &kParams},
        {kStateId, &kState},           {kLatencyId, &kLatency},
        {kTailId, &kTail},             {kPresetLoadId, &kPresetLoad},
        {kPresetLoadDraftId, &kPresetLoad}};
    for (const Known& known : kKnown) {
        if (std::strcmp(id, known.id) == 0) return known.extension;
    }
    return nullptr;
}

void onMainThread(const clap_plugin_t*) {}

}  // namespace

const clap_plugin_t* createPlugin(const clap_host_t* host) {
    try {
        // The unique_ptr owns the Instance until release, so an exception before that point leaks
        // nothing and the host gets null.
        std::unique_ptr<Instance> instance(new Instance(host, std::make_unique<Vesperine>()));
        // The fields are positional, in the order of clap_plugin_t; plugin_data comes second and
        // is what Instance::of casts back.
        instance->record = {&kDescriptor, instance.get(),  init,    destroy,
                            activate,     deactivate,      startProcessing,
                            stopProcessing, reset,         process, extension,
                            onMainThread};
        // From here the host owns the Instance, through a pointer to its member, until it calls
        // destroy.
        return &instance.release()->record;
    } catch (...) {
        return nullptr;
    }
}

}  // namespace vok::clap
