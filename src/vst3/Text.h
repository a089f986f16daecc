// Texts across the VST 3 boundary: the framework's UTF-8 into the host's fixed UTF-16 and
// 8-bit fields, always terminated and cut at a whole character, and the host's UTF-16 back.
#pragma once

#include <cstddef>
#include <string>

#include "vst3/vst3.h"

namespace vok::vst3 {

// At most `capacity` - 1 code units and a terminator; a null source writes an empty text.
void copyUtf16(TChar* destination, const char* source, size_t capacity);
void copyNarrow(char* destination, const char* source, size_t capacity);

// The host's terminated UTF-16 text, at most `limit` code units of it; a lone surrogate
// gives U+FFFD.
std::string fromUtf16(const TChar* text, size_t limit);

}  // namespace vok::vst3
