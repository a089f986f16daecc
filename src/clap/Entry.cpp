// The library's one exported symbol, the entry record, and the plug-in factory.
#include <cstring>

#include "clap/Descriptor.h"
#include "clap/PluginRecord.h"
#include "clap/Presets.h"

namespace vok::clap {

namespace {

// Nothing is set up at load or torn down at unload, so repeated and nested calls (a wrapper and
// a host in one process) are harmless.
bool entryInit(const char*) { return true; }

void entryDeinit() {}

uint32_t pluginCount(const clap_plugin_factory_t*) { return 1; }

const clap_plugin_descriptor_t* pluginDescriptor(const clap_plugin_factory_t*, uint32_t index) {
    return index == 0 ? &kDescriptor : nullptr;
}

const clap_plugin_t* factoryCreatePlugin(const clap_plugin_factory_t*, const clap_host_t* host,
                                         const char* pluginId) {
    if (pluginId == nullptr || std::strcmp(pluginId, kPluginId) != 0) return nullptr;
    return createPlugin(host);
}

const clap_plugin_factory_t kPluginFactory = {pluginCount, pluginDescriptor, factoryCreatePlugin};

const void* entryFactory(const char* id) {
    if (id == nullptr) return nullptr;
    if (std::strcmp(id, kPluginFactoryId) == 0) return &kPluginFactory;
    if (std::strcmp(id, kPresetDiscoveryFactoryId) == 0 ||
        std::strcmp(id, kPresetDiscoveryFactoryDraftId) == 0) {
        return &kPresetDiscoveryFactory;
    }
    return nullptr;
}

}  // namespace

}  // namespace vok::clap

extern "C" __attribute__((visibility("default"))) const clap_plugin_entry_t clap_entry = {
    vok::clap::kClapVersion, vok::clap::entryInit, vok::clap::entryDeinit,
    vok::clap::entryFactory};
