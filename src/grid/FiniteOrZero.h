// Infinite and NaN samples become silence. The bit test needs no floating-point comparison that
// a NaN could confuse, and leaves every finite sample, -0.0 included, as it is.
#pragma once

#include <cstdint>
#include <cstring>

namespace vok {

inline float finiteOrZero(float x) {
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return (bits & 0x7FFFFFFFu) > 0x7F7FFFFFu ? 0.0f : x;
}

}  // namespace vok
