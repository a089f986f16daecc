// One effect instance as the host sees it: the plug-in object and its effect
// record, created together, and the record's audio and parameter entries.
#pragma once

#include <cstdint>

#include "framework/Plugin.h"
#include "vst2/vst24.h"

namespace vok {

// The effect record and the host callback, allocated as one block with the record first, so
// that the record's address is the block's and effClose frees both.
struct InstanceRecord {
    AEffect effect;
    audioMasterCallback hostCallback;
};

// Builds the plug-in object of the library's effect class.
using PluginFactory = Plugin* (*)();

// Asks the host's version (when there is a host callback), constructs the plug-in
// object and fills its effect record. Null when the host refuses, construction
// throws or the record cannot be allocated; nothing stays allocated then.
AEffect* createInstance(audioMasterCallback hostCallback, PluginFactory construct);

// The callback that the host passed when it created `effect`.
audioMasterCallback hostCallbackOf(AEffect* effect);

void processReplacing(AEffect* effect, float** inputs, float** outputs, int32_t sampleFrames);
void setParameter(AEffect* effect, int32_t index, float value);
float getParameter(AEffect* effect, int32_t index);

}  // namespace vok
