// The URID map a host offers: every distinct URI gets the next number, from 1 on. It lives at
// one address for as long as an instance may call it, hence neither copy nor move.
#pragma once

#include <string>
#include <vector>

#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

namespace vok::test {

class UridMap {
public:
    UridMap();
    UridMap(const UridMap&) = delete;
    UridMap& operator=(const UridMap&) = delete;

    LV2_URID id(const char* uri);
    LV2_URID_Map* map() { return &mapFeature; }
    // A null-terminated feature list holding the map alone.
    const LV2_Feature* const* features() const { return featureList; }

private:
    static LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri);

    std::vector<std::string> uris;
    LV2_URID_Map mapFeature;
    LV2_Feature feature;
    const LV2_Feature* featureList[2];
};

}  // namespace vok::test
