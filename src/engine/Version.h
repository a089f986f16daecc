// The project's version, the one number every edition, package and tool reports: major, minor
// and patch digits and a build digit, as VST 2.4 hosts read it (1100 is 1.1.0).
#pragma once

#include <cstdint>

namespace vok {

constexpr int32_t kVesperineVersion = 1100;

}  // namespace vok
