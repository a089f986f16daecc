// Approximate 2^e built directly as a float bit pattern; cheap enough to run
// once per sub-block for the swept filter's cutoff.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace vok {

inline float fastPow2(float e) {
    const float z = e - std::floor(e);
    const float t = e + 121.274055f + 27.728024f / (4.8425255f - z) - 1.4901291f * z;
    const uint32_t bits = static_cast<uint32_t>(t * 8388608.0f);
    float result;
    std::memcpy(&result, &bits, sizeof result);
    return result;
}

}  // namespace vok
