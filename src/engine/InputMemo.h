// A value derived from a few floats (parameter values, tempo, rate), kept with
// the bit patterns of the inputs it came from, so that the audio thread, which
// asks for it at every call, computes it again only when an input changes.
// Comparing bits, not values, keeps -0 and +0 apart and lets no NaN match.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vok {

template <size_t N>
class InputMemo {
public:
    template <class Compute>
    float get(const float (&inputs)[N], Compute compute) {
        uint32_t bits[N];
        std::memcpy(bits, inputs, sizeof bits);
        if (!valid || std::memcmp(bits, keys, sizeof bits) != 0) {
            value = compute();
            std::memcpy(keys, bits, sizeof bits);
            valid = true;
        }
        return value;
    }

private:
    uint32_t keys[N] = {};
    float value = 0.0f;
    bool valid = false;
};

}  // namespace vok
