// The host's transport as LV2 tells it: time:Position objects on the time input, each a whole
// description of the transport at its frame (what it leaves out is not known). Hosts send one
// only when something changes, so between them the clock runs on by itself.
#pragma once

#include <cstdint>

#include <lv2/atom/util.h>
#include <lv2/urid/urid.h>

#include "framework/TransportInfo.h"

namespace vok::lv2 {

class HostClock {
public:
    // Without a URID map no event can be understood and the clock never learns anything.
    void mapUris(const LV2_URID_Map* map);
    bool canRead() const { return mapped; }

    // Takes the atom if it is a time:Position object; `size` is what the host's buffer holds
    // from the atom's header on, so that a short or broken atom is never read past its end.
    void read(const LV2_Atom& atom, uint32_t size);

    // Moves the clock on by `frames` at the host's speed and tempo.
    void advance(uint32_t frames, double sampleRate);

    // The transport where the clock stands; false while no position has come.
    bool transport(TransportInfo& info) const;

private:
    struct Uris {
        LV2_URID object = 0;
        LV2_URID blank = 0;
        LV2_URID floatType = 0;
        LV2_URID doubleType = 0;
        LV2_URID intType = 0;
        LV2_URID longType = 0;
        LV2_URID position = 0;
        LV2_URID bar = 0;
        LV2_URID barBeat = 0;
        LV2_URID beat = 0;
        LV2_URID beatsPerBar = 0;
        LV2_URID beatsPerMinute = 0;
        LV2_URID frame = 0;
        LV2_URID speed = 0;
    };

    // A numeric atom whose body is known to lie inside the host's buffer.
    bool number(const LV2_Atom& value, double& out) const;

    Uris uris;
    bool mapped = false;
    bool told = false;
    double speed = 0.0;
    TransportInfo position;
};

}  // namespace vok::lv2
