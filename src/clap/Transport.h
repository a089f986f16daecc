// CLAP's transport record in the framework's transport record, flag by flag: a field whose flag
// is clear stays unknown, whatever the host left in it.
#pragma once

#include "clap/clap.h"
#include "framework/TransportInfo.h"

namespace vok::clap {

TransportInfo readTransport(const clap_event_transport_t& transport, double sampleRate);

}  // namespace vok::clap
