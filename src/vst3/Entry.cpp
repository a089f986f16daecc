// The library's three exported functions.
#include "engine/Vesperine.h"
#include "vst3/Factory.h"

namespace {

vok::Plugin* constructVesperine() { return new vok::Vesperine(); }

// Built when the library is loaded, before any host thread can ask for it.
vok::vst3::Factory factory(constructVesperine);

}  // namespace

extern "C" __attribute__((visibility("default"))) vok::vst3::IPluginFactory* GetPluginFactory() {
    return &factory;
}

// Nothing is set up on entry or torn down on exit, so entering twice or leaving without
// having entered is harmless.
extern "C" __attribute__((visibility("default"))) bool ModuleEntry(void*) { return true; }

extern "C" __attribute__((visibility("default"))) bool ModuleExit() { return true; }
