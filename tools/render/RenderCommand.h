// `render`: an audio file (or the test phrase) through the plug-in into a new audio file.
#pragma once

#include <string>

#include "CommandLine.h"

namespace vrender {

// The tail limit for plug-ins that do not report their tail size.
constexpr double kUnreportedTailSeconds = 30.0;
// The tail ends after this long below kTailThresholdDb.
constexpr double kQuietSeconds = 1.0;
constexpr double kTailThresholdDb = -90.0;
// The rate of the built-in test phrase when no --rate is given.
constexpr int kPhraseRate = 48000;

void runRender(const RenderOptions& options, const std::string& pluginPath);

}  // namespace vrender
