// The project's version, the one number every edition, package and tool reports: major, minor
// and patch digits and a build digit, as VST 2.4 hosts read it (1100 is 1.1.0). The packages'
// version is read from this line by the Makefile.
#pragma once

#include <cstdint>

namespace vok {

constexpr int32_t kVesperineVersion = 1100;

// The version as hosts and tools print it, major.minor.patch from its digits ("1.1.0").
struct VersionText {
    char text[6];
};
constexpr VersionText versionText(int32_t version) {
    return {{static_cast<char>('0' + version / 1000 % 10), '.',
             static_cast<char>('0' + version / 100 % 10), '.',
             static_cast<char>('0' + version / 10 % 10), '\0'}};
}
constexpr VersionText kVersionText = versionText(kVesperineVersion);

// LV2 hosts compare these to choose the newer of two installed copies of the bundle, and take an
// odd minor version for a development release; the major version is part of the plug-in's URI.
// They count the bundle's own interface: 2 for the first release, 4 since the `enabled` port was
// added (a compatible addition raises the minor version and resets the micro version).
constexpr int32_t kLv2MinorVersion = 4;
constexpr int32_t kLv2MicroVersion = 0;

}  // namespace vok
