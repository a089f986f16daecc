/*
 * Lets a host list the factory programs without making an instance, and loads one of them by
 * number. The host creates a provider from the factory and calls its init, which declares one
 * location inside the plug-in. It then asks for the metadata of that location, where each program
 * is announced with its index as the key. loadProgram takes the same location and key back and
 * sets the program, so the form of the key is a contract between the two.
 */
#include "clap/Presets.h"

#include <new>
#include <string>
#include <vector>

#include "clap/Descriptor.h"
#include "presets/FactoryBank.h"

namespace vok::clap {

namespace {

const clap_preset_discovery_provider_descriptor_t kProviderDescriptor = {
    kClapVersion, "com.korridane.vesperine.factory-programs", "Vesperine factory programs",
    "KORRIDANE"};

// The host sees only record; its provider_data points back to the whole Provider, which lives
// until providerDestroy.
struct Provider {
    clap_preset_discovery_provider_t record;
    const clap_preset_discovery_indexer_t* indexer;
};

const Provider& providerOf(const clap_preset_discovery_provider_t* record) {
    return *static_cast<const Provider*>(record->provider_data);
}

bool providerInit(const clap_preset_discovery_provider_t* record) {
    const clap_preset_discovery_indexer_t* indexer = providerOf(record).indexer;
    if (indexer == nullptr || indexer->declare_location == nullptr) return false;
    // The programs are built in, so the location is the plug-in itself and its path is null;
    // providerMetadata and loadProgram insist on the same pair.
    const clap_preset_discovery_location_t location = {
        CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT, "Factory programs",
        CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr};
    return indexer->declare_location(indexer, &location);
}

void providerDestroy(const clap_preset_discovery_provider_t* record) {
    delete &providerOf(record);
}

bool providerMetadata(const clap_preset_discovery_provider_t*, uint32_t kind, const char* location,
                      const clap_preset_discovery_metadata_receiver_t* receiver) {
    if (kind != CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN || location != nullptr) return false;
    if (receiver == nullptr || receiver->begin_preset == nullptr ||
        receiver->add_plugin_id == nullptr) {
        return false;
    }
    try {
        const clap_universal_plugin_id_t id = {"clap", kPluginId};
        const std::vector<FactoryProgram> bank = makeFactoryBank();
        for (size_t i = 0; i < bank.size(); ++i) {
            // loadProgram uses this key as an index into plugin.programs, so the bank and that
            // list must keep the same order.
            const std::string key = std::to_string(i);
            // False means the host wants no more presets; the call still counts as a success.
            if (!receiver->begin_preset(receiver, bank[i].name, key.c_str())) break;
            receiver->add_plugin_id(receiver, &id);
            if (receiver->set_flags != nullptr) {
                receiver->set_flags(receiver, CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT);
            }
        }
        return true;
    } catch (...) {
        return false;
    }
}

const void* providerExtension(const clap_preset_discovery_provider_t*, const char*) {
    return nullptr;
}

uint32_t factoryCount(const clap_preset_discovery_factory_t*) { return 1; }

const clap_preset_discovery_provider_descriptor_t* factoryDescriptor(
    const clap_preset_discovery_factory_t*, uint32_t index) {
    return index == 0 ? &kProviderDescriptor : nullptr;
}

const clap_preset_discovery_provider_t* factoryCreate(
    const clap_preset_discovery_factory_t*, const clap_preset_discovery_indexer_t* indexer,
    const char* providerId) {
    if (providerId == nullptr || std::string(providerId) != kProviderDescriptor.id) return nullptr;
    Provider* provider = new (std::nothrow) Provider();
    if (provider == nullptr) return nullptr;
    provider->indexer = indexer;
    provider->record = {&kProviderDescriptor, provider,          providerInit, providerDestroy,
                        providerMetadata,     providerExtension};
    return &provider->record;
}

// "0" to "32" exactly: no sign, no leading zero, nothing after the digits.
int32_t programNumber(const char* key, int32_t count) {
    // Without these checks an empty key would give 0, and "05" would be a second name for 5.
    if (key == nullptr || key[0] == '\0' || (key[0] == '0' && key[1] != '\0')) return -1;
    int32_t number = 0;
    for (const char* c = key; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return -1;
        number = number * 10 + (*c - '0');
        // Tested after each digit, so number stays below count and a long key cannot overflow it.
        // With 33 programs, "32" goes 3, 32 and passes; "33" goes 3, 33 and gives -1.
        if (number >= count) return -1;
    }
    return number;
}

}  // namespace

const clap_preset_discovery_factory_t kPresetDiscoveryFactory = {factoryCount, factoryDescriptor,
                                                                 factoryCreate};

bool loadProgram(Plugin& plugin, uint32_t locationKind, const char* location, const char* key) {
    if (locationKind != CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN || location != nullptr) return false;
    const int32_t number = programNumber(key, static_cast<int32_t>(plugin.programs.size()));
    if (number < 0) return false;
    plugin.setProgram(number);
    return true;
}

}  // namespace vok::clap
