// The project's version, the one number every edition, package and tool reports: major, minor
// and patch digits and a build digit, as VST 2.4 hosts read it (1100 is 1.1.0). The packages'
// version is read from this line by the Makefile.
#pragma once

#include <cstdint>

namespace vok {

constexpr int32_t kVesperineVersion = 1100;

constexpr int32_t kVersionMajor = kVesperineVersion / 1000;
constexpr int32_t kVersionMinor = kVesperineVersion / 100 % 10;
constexpr int32_t kVersionPatch = kVesperineVersion / 10 % 10;

// LV2 hosts compare these to choose the newer of two installed copies of the bundle, and take an
// odd minor version for a development release; the major version is part of the plug-in's URI.
// They count the bundle's own interface: 2 for the first release, 4 since the `enabled` port was
// added (a compatible addition raises the minor version and resets the micro version).
constexpr int32_t kLv2MinorVersion = 4;
constexpr int32_t kLv2MicroVersion = 0;

}  // namespace vok
