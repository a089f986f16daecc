// Who the plug-in is to a CLAP host: its one descriptor, shared by the factory, every instance
// and the preset provider.
#pragma once

#include "clap/clap.h"

namespace vok::clap {

// Stable forever: hosts keep it in their projects.
constexpr const char* kPluginId = "com.korridane.vesperine";
// The project's version (1100 in the VST 2.4 numbering) as CLAP hosts parse it.
constexpr const char* kVersionText = "1.1.0";

extern const clap_plugin_descriptor_t kDescriptor;

}  // namespace vok::clap
