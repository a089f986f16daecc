// Texts handed to the host are copied under fixed limits: at most `limit`
// characters, then a terminator, so the host's buffer needs limit + 1 bytes.
#pragma once

#include <cstddef>

namespace vok {

constexpr size_t kProgramNameLimit = 24;
constexpr size_t kParameterTextLimit = 31;
constexpr size_t kEffectNameLimit = 32;
constexpr size_t kProductTextLimit = 64;  // vendor and product strings

// A null source writes only the terminator.
inline void copyText(char* destination, const char* source, size_t limit) {
    size_t n = 0;
    if (source != nullptr) {
        while (n < limit && source[n] != '\0') {
            destination[n] = source[n];
            ++n;
        }
    }
    destination[n] = '\0';
}

}  // namespace vok
