/*
 * Writes transport positions into a fixed buffer through an atom forge. The constructor maps the
 * URIs and opens an empty sequence, each add appends one complete object to it, and clear starts
 * again from the front of the buffer.
 */
#include "lv2/TimeEvents.h"

#include <lv2/time/time.h>

namespace vok::test {

// The ids are initialised by position, so their order must match the fields of Ids.
TimeEvents::TimeEvents(UridMap& uris)
    : ids{uris.id(LV2_TIME__Position),    uris.id(LV2_TIME__speed), uris.id(LV2_TIME__beatsPerMinute),
          uris.id(LV2_TIME__beat),        uris.id(LV2_TIME__bar),   uris.id(LV2_TIME__barBeat),
          uris.id(LV2_TIME__beatsPerBar)} {
    // Initialising the forge must come first, as clear() writes with its mapped atom types.
    lv2_atom_forge_init(&forge, uris.map());
    clear();
}

void TimeEvents::clear() {
    lv2_atom_forge_set_buffer(&forge, buffer, sizeof buffer);
    // The sequence stays open: each event written grows its size.
    lv2_atom_forge_sequence_head(&forge, &sequenceFrame, 0);
}

void TimeEvents::openPosition(LV2_Atom_Forge_Frame& object, const Position& p) {
    lv2_atom_forge_frame_time(&forge, p.atFrame);
    lv2_atom_forge_object(&forge, &object, 0, ids.position);
    lv2_atom_forge_key(&forge, ids.speed);
    lv2_atom_forge_float(&forge, p.speed);
    lv2_atom_forge_key(&forge, ids.beatsPerMinute);
    lv2_atom_forge_float(&forge, p.beatsPerMinute);
}

void TimeEvents::add(const Position& p) {
    LV2_Atom_Forge_Frame object;
    openPosition(object, p);
    lv2_atom_forge_key(&forge, ids.beat);
    lv2_atom_forge_double(&forge, p.beat);
    // Closes the object but not the sequence. The forge holds a pointer to this local frame until
    // the pop, so it must happen before returning.
    lv2_atom_forge_pop(&forge, &object);
}

void TimeEvents::addInBars(const Position& p, int64_t bar, float barBeat, float beatsPerBar) {
    LV2_Atom_Forge_Frame object;
    openPosition(object, p);
    lv2_atom_forge_key(&forge, ids.bar);
    lv2_atom_forge_long(&forge, bar);
    lv2_atom_forge_key(&forge, ids.barBeat);
    lv2_atom_forge_float(&forge, barBeat);
    lv2_atom_forge_key(&forge, ids.beatsPerBar);
    lv2_atom_forge_float(&forge, beatsPerBar);
    lv2_atom_forge_pop(&forge, &object);
}

}  // namespace vok::test
