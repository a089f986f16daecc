// The VST 2.4 limits of the texts handed to the host (framework/TextCopy.h copies them).
#pragma once

#include <cstddef>

#include "framework/TextCopy.h"

namespace vok {

constexpr size_t kProgramNameLimit = 24;
constexpr size_t kParameterTextLimit = 31;
constexpr size_t kEffectNameLimit = 32;
constexpr size_t kProductTextLimit = 64;  // vendor and product strings

}  // namespace vok
