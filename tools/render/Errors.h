// The three ways a command ends early, each with its own exit status.
#pragma once

#include <stdexcept>

namespace vrender {

// The command line itself is wrong: exit status 2, with a pointer to --help.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A file, the plug-in or a setting cannot be used: exit status 1.
struct ToolError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// SIGINT or SIGTERM arrived while rendering: exit status 130.
struct Interrupted : std::runtime_error {
    Interrupted() : std::runtime_error("interrupted") {}
};

}  // namespace vrender
