// Texts handed to a host are copied under a fixed limit: at most `limit` characters, then a
// terminator, so the host's buffer needs limit + 1 bytes.
#pragma once

#include <cstddef>

namespace vok {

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
