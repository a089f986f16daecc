// vesperine-render: a command-line VST 2.4 host that lists what a plug-in offers and renders
// audio through it. See printHelp for the commands.
#include <cstdio>
#include <exception>

#include "CommandLine.h"
#include "DefaultPlugin.h"
#include "Errors.h"
#include "InfoCommand.h"
#include "Interrupt.h"
#include "RenderCommand.h"
#include "engine/Version.h"
#include "host/LoadedPlugin.h"

namespace {

constexpr const char* kTool = "vesperine-render";

// Carries out the one command on the line and returns 0 on success; failures leave as exceptions
// and are turned into exit statuses by main.
int run(int argc, char** argv) {
    using namespace vrender;
    const CommandLine line = parseCommandLine(argc, argv);
    switch (line.command) {
        case Command::Help:
            printHelp();
            return 0;
        case Command::Version:
            std::printf("%s %s (Vesperine %d)\n", kTool, vok::kVersionText.text,
                        static_cast<int>(vok::kVesperineVersion));
            return 0;
        case Command::Info: {
            // An empty path means none was given, and the default plug-in is looked up instead.
            const std::string path = line.pluginPath.empty() ? findDefaultPlugin() : line.pluginPath;
            vhost::LoadedPlugin plugin(path);
            printInfo(plugin, path, stdout);
            return 0;
        }
        case Command::Render: {
            // Set up before the plug-in is looked up and the render starts, so both run with
            // interrupts already watched.
            watchInterrupts();
            const std::string path =
                line.render.pluginPath.empty() ? findDefaultPlugin() : line.render.pluginPath;
            runRender(line.render, path);
            return 0;
        }
    }
    return 0;
}

}  // namespace

// Exit status 2 marks a usage error and adds a pointer to the help; other standard exceptions give
// 1.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const vrender::UsageError& e) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", kTool, e.what(), kTool);
        return 2;
    } catch (const std::exception& e) {
        // Flushed first so that output already printed comes before the error message when both
        // streams go to one place.
        std::fflush(stdout);
        std::fprintf(stderr, "%s: error: %s\n", kTool, e.what());
        return 1;
    }
}
