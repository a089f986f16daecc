// Where the tool looks for the plug-in when none is named.
#pragma once

#include <string>

namespace vrender {

// The first existing candidate; throws ToolError listing them all when none exists.
std::string findDefaultPlugin();

}  // namespace vrender
