// The buffer a host hands to the time port: an atom sequence of time:Position objects,
// written with the LV2 forge as a host would.
#pragma once

#include <cstdint>

#include <lv2/atom/forge.h>

#include "lv2/UridMap.h"

namespace vok::test {

struct Position {
    int64_t atFrame = 0;  // the event's frame in the block
    float speed = 1.0f;
    float beatsPerMinute = 120.0f;
    double beat = 0.0;
};

class TimeEvents {
public:
    explicit TimeEvents(UridMap& uris);
    TimeEvents(const TimeEvents&) = delete;
    TimeEvents& operator=(const TimeEvents&) = delete;

    // Empties the sequence, as a host does before every run.
    void clear();
    void add(const Position& position);
    // The place told in bars instead of beats (time:bar, time:barBeat, time:beatsPerBar);
    // the position's beat is not sent.
    void addInBars(const Position& position, int64_t bar, float barBeat, float beatsPerBar);

    LV2_Atom_Sequence* sequence() { return reinterpret_cast<LV2_Atom_Sequence*>(buffer); }

private:
    // Opens the object with what every position here tells: speed and tempo.
    void openPosition(LV2_Atom_Forge_Frame& object, const Position& position);

    struct Ids {
        LV2_URID position, speed, beatsPerMinute, beat, bar, barBeat, beatsPerBar;
    };

    Ids ids;
    LV2_Atom_Forge forge;
    LV2_Atom_Forge_Frame sequenceFrame;
    alignas(8) uint8_t buffer[4096];
};

}  // namespace vok::test
