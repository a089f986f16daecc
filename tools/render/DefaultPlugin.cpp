/*
 * Tries a fixed list of paths, from the working directory to the system-wide folders, and returns
 * the first that is a regular file.
 */
#include "DefaultPlugin.h"

#include <sys/stat.h>

#include <cstdlib>
#include <vector>

#include "Errors.h"

namespace vrender {

std::string findDefaultPlugin() {
    std::vector<std::string> candidates = {"dist/native/vesperine.so"};
#ifdef VESPERINE_SOURCE_DIR
    // The tree this tool was built from, so it works from any directory.
    candidates.push_back(std::string(VESPERINE_SOURCE_DIR) + "/dist/native/vesperine.so");
#endif
    // An unset or empty HOME is skipped; an empty one would turn into "/.vst/vesperine.so" at the
    // root.
    if (const char* home = std::getenv("HOME"); home && *home)
        candidates.push_back(std::string(home) + "/.vst/vesperine.so");
    candidates.push_back("/usr/local/lib/vst/vesperine.so");
    candidates.push_back("/usr/lib/vst/vesperine.so");

    std::string looked;
    for (const auto& path : candidates) {
        struct stat st {};
        // stat follows symbolic links, so a link to a library counts while a directory does not.
        if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return path;
        looked += "\n  " + path;
    }
    throw ToolError("no plug-in found; build it with `make` or name one with --plugin PATH. Looked for:" +
                    looked);
}

}  // namespace vrender
