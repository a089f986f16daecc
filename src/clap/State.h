// The state through CLAP's streams: the same chunk as the VST 2.4 build, then the bypass switch
// as a record of its own ("VBYP", 0 or 1), written and read in as many transfers as the host's
// stream needs. A state that ends with the chunk (none of its own) leaves the switch off.
#pragma once

#include "clap/clap.h"
#include "framework/Plugin.h"

namespace vok::clap {

bool saveState(Plugin& plugin, const clap_ostream_t* stream);
// Refuses an empty, cut or foreign stream and then changes nothing.
bool loadState(Plugin& plugin, const clap_istream_t* stream);

}  // namespace vok::clap
