// One Schroeder allpass stage (gain 0.6) of the diffusing cell.
#pragma once

#include <cstdint>

#include "engine/ZeroedBuffer.h"

namespace vok {

struct Allpass {
    ZeroedBuffer buffer;
    int32_t index = 0;
    int32_t length = 1;

    void allocate(int32_t size) {
        buffer.allocate(static_cast<size_t>(size));
        index = 0;
        length = size;
    }

    void clear() {
        buffer.clear(0, buffer.size());
        index = 0;
    }
};

}  // namespace vok
