// The project's one version, major.minor.patch. Every other version number is read from it:
// the VST version (1.1.0 reads 1100), the LV2 minor and micro versions, the Debian packages'
// version (the Makefile reads the three lines below).
#pragma once

#include <cstdint>

namespace vok {

constexpr int32_t kVersionMajor = 1;
constexpr int32_t kVersionMinor = 1;
constexpr int32_t kVersionPatch = 0;

// One decimal digit each, as VST hosts show the number.
static_assert(kVersionMinor < 10 && kVersionPatch < 10, "the VST version has one digit each");
constexpr int32_t kVstVersion = kVersionMajor * 1000 + kVersionMinor * 100 + kVersionPatch * 10;

// LV2 hosts take an odd minor version for a development release, so releases double it; the
// major version is part of the plug-in's URI.
constexpr int32_t kLv2MinorVersion = 2 * kVersionMinor;
constexpr int32_t kLv2MicroVersion = kVersionPatch;

}  // namespace vok
