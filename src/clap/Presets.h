// The factory programs as CLAP presets: a discovery factory whose one provider declares them
// inside the plug-in (keys "0" to "32"), and the loading of one by its key.
#pragma once

#include "clap/clap.h"
#include "framework/Plugin.h"

namespace vok::clap {

extern const clap_preset_discovery_factory_t kPresetDiscoveryFactory;

// The program named by `key` (its number in decimal) of a preset inside the plug-in; false for
// any other location or key, and then nothing changes.
bool loadProgram(Plugin& plugin, uint32_t locationKind, const char* location, const char* key);

}  // namespace vok::clap
