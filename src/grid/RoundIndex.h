// A choice index from its plain value, rounded half away from zero as lroundf
// does, without the library call: exact for every float of magnitude below
// 2^31, where x minus its truncation is computed exactly.
#pragma once

#include <cstdint>

namespace vok {

inline int32_t roundToIndex(float x) {
    int32_t i = static_cast<int32_t>(x);
    const float rest = x - static_cast<float>(i);
    if (rest >= 0.5f)
        ++i;
    else if (rest <= -0.5f)
        --i;
    return i;
}

}  // namespace vok
