// The library's one exported function.
#include "engine/Vesperine.h"
#include "vst2/Instance.h"

namespace {

// createInstance calls this inside its try block, so a throwing constructor gives the host a null
// record.
vok::Plugin* constructVesperine() { return new vok::Vesperine(); }

}  // namespace

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(
    audioMasterCallback hostCallback) {
    return vok::createInstance(hostCallback, constructVesperine);
}
