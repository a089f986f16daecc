// The state through CLAP's streams: the same chunk as the VST 2.4 build, written and read in as
// many transfers as the host's stream needs.
#pragma once

#include "clap/clap.h"
#include "framework/Plugin.h"

namespace vok::clap {

bool saveState(Plugin& plugin, const clap_ostream_t* stream);
// Refuses an empty, cut or foreign stream and then changes nothing.
bool loadState(Plugin& plugin, const clap_istream_t* stream);

}  // namespace vok::clap
