// vesperine-lv2-bundle DIR BINARY: writes the Turtle of the LV2 bundle into DIR (manifest.ttl,
// vesperine.ttl, presets.ttl), for a bundle whose library is DIR/BINARY.
#include <cstdio>
#include <fstream>
#include <string>

#include "engine/Vesperine.h"
#include "lv2-bundle/BundleTurtle.h"

namespace {

bool writeFile(const std::string& path, const std::string& text) {
    // Written under a temporary name and renamed, so a host never reads half a file.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << text;
        if (!file.flush()) return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s BUNDLE_DIR BINARY\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    vok::Vesperine plugin;
    const bool written =
        writeFile(dir + "/manifest.ttl", vok::lv2::manifestTurtle(plugin, argv[2])) &&
        writeFile(dir + "/vesperine.ttl", vok::lv2::pluginTurtle(plugin)) &&
        writeFile(dir + "/presets.ttl", vok::lv2::presetsTurtle(plugin));
    if (!written) {
        std::fprintf(stderr, "%s: cannot write the bundle's Turtle into %s\n", argv[0],
                     dir.c_str());
        return 1;
    }
    return 0;
}
