// One effect instance as the host sees it: the plug-in object and its effect
// record, created together, and the record's audio and parameter entries.
#pragma once

#include <cstdint>

#include "framework/Plugin.h"
#include "host/vst24.h"

namespace vok {

// Builds the plug-in object of the library's effect class.
using PluginFactory = Plugin* (*)();

// Asks the host's version (when there is a host callback), constructs the plug-in
// object and fills its effect record. Null when the host refuses, construction
// throws or the record cannot be allocated; nothing stays allocated then.
AEffect* createInstance(audioMasterCallback hostCallback, PluginFactory construct);

void processReplacing(AEffect* effect, float** inputs, float** outputs, int32_t sampleFrames);
void setParameter(AEffect* effect, int32_t index, float value);
float getParameter(AEffect* effect, int32_t index);

}  // namespace vok
