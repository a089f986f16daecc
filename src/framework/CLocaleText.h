// Number text as the C library writes and reads it in the "C" locale, whatever
// locale the host process has chosen: a host with a comma locale must still see
// "-24.0" and have "37.5" accepted. The process locale is never changed.
#pragma once

#include <cstddef>

namespace vok {

// "%.*f" of value into buffer (size bytes, terminated); the result is what snprintf returns.
int printFixedC(char* buffer, size_t size, int decimals, double value);

// strtod of text; end receives the first character not consumed (text itself when none was).
double parseNumberC(const char* text, char** end);

}  // namespace vok
