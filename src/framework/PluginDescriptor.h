// How a concrete effect describes itself to the framework.
#pragma once

#include <cstdint>

namespace vok {

struct PluginDescriptor {
    const char* effectName = "";
    const char* vendorName = "";
    int32_t uniqueID = 0;
    int32_t version = 0;
    bool isSynth = false;
    int32_t numInputs = 0;
    int32_t numOutputs = 0;
    bool midiInput = false;
    bool midiOutput = false;
    int32_t initialDelay = 0;
    int32_t tailSize = 0;
};

}  // namespace vok
