// The module's factory: one audio effect class, made by the constructor it is given.
#pragma once

#include <atomic>

#include "framework/Plugin.h"
#include "vst3/vst3.h"

namespace vok::vst3 {

using PluginConstructor = Plugin* (*)();

// One lives as long as the library; hosts count it but release it once more than they ask for
// it, so the count does nothing.
class Factory final : public IPluginFactory3 {
public:
    explicit Factory(PluginConstructor construct) : construct(construct) {}

    tresult queryInterface(const TUID iid, void** obj) override;
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }

    tresult getFactoryInfo(PFactoryInfo* info) override;
    int32_t countClasses() override { return 1; }
    tresult getClassInfo(int32_t index, PClassInfo* info) override;
    tresult createInstance(FIDString cid, FIDString iid, void** obj) override;
    tresult getClassInfo2(int32_t index, PClassInfo2* info) override;
    tresult getClassInfoUnicode(int32_t index, PClassInfoW* info) override;
    // The host's context is not needed.
    tresult setHostContext(FUnknown*) override { return kResultOk; }

private:
    // The names of the effect's own descriptor, as the other formats show them, learnt from
    // one instance the first time they are asked for (a descriptor's names are literals).
    // False when that instance cannot be made.
    bool learnNames();

    PluginConstructor construct;
    std::atomic<const char*> effectName{nullptr};
    std::atomic<const char*> vendorName{nullptr};
};

}  // namespace vok::vst3
