// What the user asked for, read from argv without touching any file.
#pragma once

#include <string>
#include <vector>

namespace vrender {

struct ParameterSetting {
    std::string name;  // as the host shows it, or the parameter's index
    std::string text;  // handed to the plug-in's typed entry unchanged
};

struct RenderOptions {
    std::string inputPath;   // empty: the built-in test phrase
    std::string outputPath;
    std::string pluginPath;  // empty: the default search
    std::string program;     // empty: the plug-in's defaults
    std::vector<ParameterSetting> settings;
    double tempo = 120.0;
    int rate = 0;  // 0: the input's own rate (48000 for the test phrase)
    int block = 512;
    bool tail = true;
};

enum class Command { Help, Info, Render };

struct CommandLine {
    Command command = Command::Help;
    std::string pluginPath;  // for info
    RenderOptions render;
};

// Throws UsageError for anything it cannot read.
CommandLine parseCommandLine(int argc, char** argv);

void printHelp();

}  // namespace vrender
