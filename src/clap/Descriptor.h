// Who the plug-in is to a CLAP host: its one descriptor, shared by the factory, every instance
// and the preset provider.
#pragma once

#include <cstdint>

#include "clap/clap.h"

namespace vok::clap {

// Stable forever: hosts keep it in their projects.
constexpr const char* kPluginId = "com.korridane.vesperine";

extern const clap_plugin_descriptor_t kDescriptor;

}  // namespace vok::clap
