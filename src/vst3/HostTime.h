// The host's process context as the framework's transport record.
#pragma once

#include <cstdint>

#include "framework/TransportInfo.h"
#include "vst3/vst3.h"

namespace vok::vst3 {

// Tempo, quarter-note position, play state, loop and time signature, each where the context's
// state says it is valid. The bar position is left out: Ardour 7.3 reports it a bar off, and
// the beat's phase comes from the quarter-note position anyway.
void readProcessContext(const ProcessContext& context, TransportInfo& transport);

}  // namespace vok::vst3
