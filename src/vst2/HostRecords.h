// Filling the published records that the host hands in: pin properties,
// parameter properties, and the MIDI events of effProcessEvents.
#pragma once

#include <cstdint>

#include "framework/Plugin.h"
#include "vst2/vst24.h"

namespace vok {

// Pin `index` of `count` pins named `base` ("In", "Out"); false when there is no such pin.
bool fillPinProperties(VstPinProperties& pin, const char* base, int32_t index, int32_t count);

void fillParameterProperties(VstParameterProperties& properties, const ParameterInfo& info);

// Appends the MIDI events of `events` to the plug-in's queue until it is full.
void queueMidiEvents(Plugin& plugin, const VstEvents* events);

}  // namespace vok
