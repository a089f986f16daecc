// The control input ports: each run hands a port's value to its parameter when the value has
// changed since the last one handed over. A port may hold anything a host wrote: NaN keeps the
// parameter's value, anything else is limited to the range by the parameter's own law, and a
// choice takes the nearest one. The `enabled` port is the host's bypass switch: 0 bypasses,
// any other number processes, NaN keeps the switch as it is.
#pragma once

#include <cstdint>

#include "framework/Plugin.h"
#include "lv2/PortLayout.h"

namespace vok::lv2 {

class ControlPorts {
public:
    void connect(uint32_t index, const float* buffer) { ports[index] = buffer; }
    void connectEnabled(const float* buffer) { enabled = buffer; }

    // The next apply hands every connected port over, whatever it held before.
    void forget();

    void apply(Plugin& plugin);

private:
    const float* ports[kControlPortCount] = {};
    const float* enabled = nullptr;
    uint32_t lastBits[kControlPortCount] = {};
    bool known[kControlPortCount] = {};
};

}  // namespace vok::lv2
