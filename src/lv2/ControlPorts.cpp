/*
 * Passes changed port values on to the plug-in, remembering for each port the bits last handed
 * over; the bypass switch is not compared with an earlier value.
 */
#include "lv2/ControlPorts.h"

#include <cmath>
#include <cstring>

namespace vok::lv2 {

void ControlPorts::forget() {
    for (bool& k : known) k = false;
}

void ControlPorts::apply(Plugin& plugin) {
    for (uint32_t i = 0; i < kControlPortCount; ++i) {
        if (ports[i] == nullptr) continue;
        const float value = *ports[i];
        if (std::isnan(value)) continue;
        // Compared as bits: -0.0 and 0.0 are different values for the parameter laws.
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        // Without known, a first value of 0.0 would equal the zeroed lastBits and never be handed
        // over.
        if (known[i] && bits == lastBits[i]) continue;
        lastBits[i] = bits;
        known[i] = true;
        plugin.setParameterPlain(static_cast<int32_t>(i), value);
    }
    if (enabled != nullptr && !std::isnan(*enabled)) plugin.setBypassed(*enabled == 0.0f);
}

}  // namespace vok::lv2
