// `info`: everything a host reads from a plug-in when it scans it, as text.
#pragma once

#include <cstdio>
#include <string>

#include "host/LoadedPlugin.h"

namespace vrender {

// The sample rate the plug-in is told before it is asked anything.
constexpr float kInfoSampleRate = 44100.0f;

void printInfo(vhost::LoadedPlugin& plugin, const std::string& path, std::FILE* out);

}  // namespace vrender
