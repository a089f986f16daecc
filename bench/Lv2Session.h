// A session over an LV2 plug-in, found and instantiated through lilv as an
// LV2 host does: every port connected (controls at their defaults, atom
// outputs with room, the time input told the transport), the URID map and the
// block-length options offered.
#pragma once

#include <lilv/lilv.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BenchSession.h"

namespace bench {

// The URIDs of the process, one table for every instance.
class UridTable {
public:
    UridTable();
    LV2_URID map(const char* uri);
    const char* unmap(LV2_URID id) const;

    LV2_URID_Map mapFeature;
    LV2_URID_Unmap unmapFeature;

private:
    std::vector<std::string> uris;
};

// The LV2 world of the benchmark holds only the bundles it is given, not the
// system's LV2 path, so that an installed copy never stands in for a build.
class Lv2World {
public:
    Lv2World();
    ~Lv2World();
    Lv2World(const Lv2World&) = delete;
    Lv2World& operator=(const Lv2World&) = delete;

    // The plug-in `uri` of the bundle in directory `bundle`, its data read;
    // null when the bundle does not hold it.
    const LilvPlugin* load(const std::string& bundle, const std::string& uri);

    LilvWorld* world;
    UridTable urids;
    LilvNode* audioPort;
    LilvNode* controlPort;
    LilvNode* atomPort;
    LilvNode* inputPort;
    LilvNode* connectionOptional;
    LilvNode* timePosition;
    LilvNode* minimumSize;
};

class Lv2Session : public Session {
public:
    Lv2Session(Lv2World& world, const LilvPlugin* plugin, double sampleRate, int blockFrames);
    ~Lv2Session() override;

    // Writes a plain value into the control input `symbol`, as a host's slider does.
    void set(const std::string& symbol, float value);
    // Loads the preset `uri` into the control inputs, as a host's preset menu does.
    void loadPreset(const std::string& uri);

protected:
    void locate(double blockFrame) override;
    void processAudio() override;

private:
    struct AtomPort {
        std::vector<uint64_t> buffer;  // 8-byte aligned, as atoms are
        bool input;
        bool takesPosition;
    };

    void writeSequence(AtomPort& port, bool withPosition);

    Lv2World& world;
    const LilvPlugin* plugin;
    std::vector<float> controls;
    std::vector<AtomPort> atoms;
    int32_t blockLength;
    std::vector<LV2_Options_Option> options;
    LV2_Feature features[3];
    const LV2_Feature* featureList[4];
    LilvInstance* instance = nullptr;
};

}  // namespace bench
