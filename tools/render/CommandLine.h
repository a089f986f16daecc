// What the user asked for, read from argv without touching any file.
#pragma once

#include <string>
#include <vector>

namespace vrender {

struct ParameterSetting {
    std::string name;  // as the host shows it, or the parameter's index
    std::string text;  // as typed; PluginControls reads it against the parameter
};

struct RenderOptions {
    std::string inputPath;  // empty with `phrase`
    std::string outputPath;
    bool phrase = false;    // the built-in test phrase instead of an input file
    bool replace = false;   // --force: an existing output may be replaced
    std::string encoding;   // empty: the output type's own
    std::string pluginPath;  // empty: the default search
    std::string program;     // empty: the plug-in's defaults
    std::vector<ParameterSetting> settings;
    double tempo = 120.0;
    int rate = 0;  // 0: the input's own rate (48000 for the test phrase)
    int block = 512;
    bool tail = true;
};

enum class Command { Help, Version, Info, Render };

struct CommandLine {
    Command command = Command::Help;
    std::string pluginPath;  // for info
    RenderOptions render;
};

// Throws UsageError for anything it cannot read.
CommandLine parseCommandLine(int argc, char** argv);

void printHelp();

}  // namespace vrender
