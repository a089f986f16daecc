// The host's time information for one block, asked with audioMasterGetTime and turned into the
// framework's plain transport record.
#pragma once

#include "framework/TransportInfo.h"
#include "vst2/vst24.h"

namespace vok {

void readTimeInfo(const VstTimeInfo& info, TransportInfo& transport);

// False when there is no host callback or the host answers with no record.
bool askHostTime(AEffect* effect, audioMasterCallback hostCallback, TransportInfo& transport);

}  // namespace vok
