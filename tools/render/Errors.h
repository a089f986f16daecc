// The two ways a command ends early by its own decision, each with its own exit status (a
// signal ends it with 128 + the signal's number, see Interrupt.h).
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

}  // namespace vrender
