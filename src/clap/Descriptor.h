// Who the plug-in is to a CLAP host: its one descriptor, shared by the factory, every instance
// and the preset provider.
#pragma once

#include <cstdint>

#include "clap/clap.h"

namespace vok::clap {

// Stable forever: hosts keep it in their projects.
constexpr const char* kPluginId = "com.korridane.vesperine";

// The project's version as CLAP hosts parse it, major.minor.patch from its digits.
struct VersionText {
    char text[6];
};
constexpr VersionText versionText(int32_t version) {
    return {{static_cast<char>('0' + version / 1000 % 10), '.',
             static_cast<char>('0' + version / 100 % 10), '.',
             static_cast<char>('0' + version / 10 % 10), '\0'}};
}

extern const clap_plugin_descriptor_t kDescriptor;

}  // namespace vok::clap
