// The plug-in record a host receives from the factory, and its extensions.
#pragma once

#include "clap/clap.h"

namespace vok::clap {

// A new instance for `host`, or null when it cannot be built; the host frees it by destroy.
const clap_plugin_t* createPlugin(const clap_host_t* host);

}  // namespace vok::clap
