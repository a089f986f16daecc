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
    // The tail answered before the first prepare, in frames.
    int32_t tailSize = 0;
    // The tail's length once prepared: this many seconds at the prepared rate; 0 keeps
    // tailSize at every rate.
    int32_t tailSeconds = 0;
};

// Seconds of tail in frames at `rate`: a single-precision product, truncated.
inline int32_t tailFramesAt(float rate, int32_t seconds) {
    return static_cast<int32_t>(rate * seconds);
}

}  // namespace vok
