// Texts fetched from the plug-in the way a strict host does: into a buffer of
// exactly the VST limit plus terminator, followed by guard bytes that must stay
// untouched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Host.h"

namespace validate {

// Character limits of the texts a host fetches (the terminator comes on top).
constexpr size_t kProgramNameLimit = 24;
constexpr size_t kParameterTextLimit = 31;
constexpr size_t kEffectNameLimit = 32;
constexpr size_t kVendorTextLimit = 64;

struct HostText {
    intptr_t result = 0;
    std::string text;         // up to the terminator, or the whole buffer when there is none
    bool written = false;     // some byte of the buffer changed
    bool terminated = false;  // a terminator lies within limit + 1 bytes
    bool overrun = false;     // a guard byte after the buffer changed

    // Empty when the text is well formed: terminated and within its buffer.
    std::string fault(const std::string& what) const;
};

HostText fetchText(Instance& instance, int32_t opcode, int32_t index, size_t limit);

// The display text of parameter `index` (empty when the plug-in writes none).
std::string parameterDisplay(Instance& instance, int32_t index);

}  // namespace validate
