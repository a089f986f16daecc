#include "vst3/Factory.h"

#include <cstring>
#include <memory>

#include "vst3/Effect.h"
#include "vst3/Identity.h"
#include "vst3/Text.h"

namespace vok::vst3 {

namespace {

bool sameId(const char* id, const Uid& uid) {
    return id != nullptr && std::memcmp(id, uid.bytes, 16) == 0;
}

// The fields that every class record starts with.
template <typename Record>
void fillClassHead(Record& info, const char* name) {
    std::memcpy(info.cid, kClassId.bytes, 16);
    info.cardinality = kManyInstances;
    copyNarrow(info.category, kCategory, sizeof info.category);
    if constexpr (sizeof info.name[0] == 1) {
        copyNarrow(info.name, name, sizeof info.name);
    } else {
        copyUtf16(info.name, name, 64);
    }
}

}  // namespace

tresult Factory::queryInterface(const TUID iid, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    if (sameId(iid, kFUnknownIid) || sameId(iid, kIPluginFactoryIid) ||
        sameId(iid, kIPluginFactory2Iid) || sameId(iid, kIPluginFactory3Iid)) {
        *obj = static_cast<IPluginFactory3*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

bool Factory::learnNames() {
    if (effectName.load(std::memory_order_acquire) != nullptr) return true;
    try {
        const std::unique_ptr<Plugin> plugin(construct());
        vendorName.store(plugin->descriptor.vendorName, std::memory_order_release);
        effectName.store(plugin->descriptor.effectName, std::memory_order_release);
        return true;
    } catch (...) {
        return false;
    }
}

tresult Factory::getFactoryInfo(PFactoryInfo* info) {
    if (info == nullptr) return kInvalidArgument;
    if (!learnNames()) return kOutOfMemory;
    std::memset(info, 0, sizeof *info);
    copyNarrow(info->vendor, vendorName.load(std::memory_order_acquire), sizeof info->vendor);
    info->flags = kUnicode;
    return kResultOk;
}

tresult Factory::getClassInfo(int32_t index, PClassInfo* info) {
    if (index != 0 || info == nullptr) return kInvalidArgument;
    if (!learnNames()) return kOutOfMemory;
    std::memset(info, 0, sizeof *info);
    fillClassHead(*info, effectName.load(std::memory_order_acquire));
    return kResultOk;
}

tresult Factory::getClassInfo2(int32_t index, PClassInfo2* info) {
    if (index != 0 || info == nullptr) return kInvalidArgument;
    if (!learnNames()) return kOutOfMemory;
    std::memset(info, 0, sizeof *info);
    fillClassHead(*info, effectName.load(std::memory_order_acquire));
    copyNarrow(info->subCategories, kSubCategories, sizeof info->subCategories);
    copyNarrow(info->vendor, vendorName.load(std::memory_order_acquire), sizeof info->vendor);
    copyNarrow(info->version, kClassVersion, sizeof info->version);
    copyNarrow(info->sdkVersion, kSdkVersion, sizeof info->sdkVersion);
    return kResultOk;
}

tresult Factory::getClassInfoUnicode(int32_t index, PClassInfoW* info) {
    if (index != 0 || info == nullptr) return kInvalidArgument;
    if (!learnNames()) return kOutOfMemory;
    std::memset(info, 0, sizeof *info);
    fillClassHead(*info, effectName.load(std::memory_order_acquire));
    copyNarrow(info->subCategories, kSubCategories, sizeof info->subCategories);
    copyUtf16(info->vendor, vendorName.load(std::memory_order_acquire), 64);
    copyUtf16(info->version, kClassVersion, 64);
    copyUtf16(info->sdkVersion, kSdkVersion, 64);
    return kResultOk;
}

tresult Factory::createInstance(FIDString cid, FIDString iid, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    *obj = nullptr;
    if (!sameId(cid, kClassId) || iid == nullptr) return kNoInterface;
    try {
        Effect* effect = new Effect(std::unique_ptr<Plugin>(construct()));
        const tresult result = effect->queryInterface(iid, obj);
        effect->release();
        return result;
    } catch (...) {
        return kOutOfMemory;
    }
}

}  // namespace vok::vst3
