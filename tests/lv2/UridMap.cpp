/*
 * Assigns URI numbers by linear search over the stored strings, with a static callback that
 * recovers the map object from its handle.
 */
#include "lv2/UridMap.h"

namespace vok::test {

UridMap::UridMap()
    : mapFeature{this, mapUri}, feature{LV2_URID__map, &mapFeature}, featureList{&feature, nullptr} {}

LV2_URID UridMap::id(const char* uri) {
    for (size_t i = 0; i < uris.size(); ++i) {
        // The + 1 keeps 0 free, which LV2 reserves for no URID.
        if (uris[i] == uri) return static_cast<LV2_URID>(i + 1);
    }
    uris.emplace_back(uri);
    return static_cast<LV2_URID>(uris.size());
}

LV2_URID UridMap::mapUri(LV2_URID_Map_Handle handle, const char* uri) {
    return static_cast<UridMap*>(handle)->id(uri);
}

}  // namespace vok::test
