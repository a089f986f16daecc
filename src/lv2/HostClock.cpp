/*
 * Turns the host's position events into a transport that keeps running between them. mapUris has
 * to come first, since read matches types and keys against the ids stored there and ignores events
 * until then. A position that read accepts replaces the whole state, advance rolls that state on,
 * and transport copies it out.
 */
#include "lv2/HostClock.h"

#include <cstring>

#include <lv2/time/time.h>

namespace vok::lv2 {

namespace {

// The body lies directly behind the atom's header. The caller must have checked its size; memcpy
// makes no demand on its alignment.
template <typename T>
T bodyOf(const LV2_Atom& atom) {
    T value;
    std::memcpy(&value, &atom + 1, sizeof value);
    return value;
}

}  // namespace

void HostClock::mapUris(const LV2_URID_Map* map) {
    if (map == nullptr || map->map == nullptr) return;
    auto id = [map](const char* uri) { return map->map(map->handle, uri); };
    uris.object = id(LV2_ATOM__Object);
    uris.blank = id(LV2_ATOM__Blank);
    uris.floatType = id(LV2_ATOM__Float);
    uris.doubleType = id(LV2_ATOM__Double);
    uris.intType = id(LV2_ATOM__Int);
    uris.longType = id(LV2_ATOM__Long);
    uris.position = id(LV2_TIME__Position);
    uris.bar = id(LV2_TIME__bar);
    uris.barBeat = id(LV2_TIME__barBeat);
    uris.beat = id(LV2_TIME__beat);
    uris.beatsPerBar = id(LV2_TIME__beatsPerBar);
    uris.beatsPerMinute = id(LV2_TIME__beatsPerMinute);
    uris.frame = id(LV2_TIME__frame);
    uris.speed = id(LV2_TIME__speed);
    // Until this is set the ids are all 0 and could match an atom of type 0, so read refuses to
    // look.
    mapped = true;
}

// Hosts may send a property in any of four numeric types, so an int 120 and a float 120.0 give the
// same tempo. On false, out is left untouched.
bool HostClock::number(const LV2_Atom& value, double& out) const {
    const uint32_t body = value.size;
    if (value.type == uris.floatType && body >= sizeof(float)) {
        out = bodyOf<float>(value);
    } else if (value.type == uris.doubleType && body >= sizeof(double)) {
        out = bodyOf<double>(value);
    } else if (value.type == uris.intType && body >= sizeof(int32_t)) {
        out = bodyOf<int32_t>(value);
    } else if (value.type == uris.longType && body >= sizeof(int64_t)) {
        out = static_cast<double>(bodyOf<int64_t>(value));
    } else {
        return false;
    }
    return true;
}

void HostClock::read(const LV2_Atom& atom, uint32_t size) {
    // The header check comes first so that the subtraction cannot wrap below zero.
    if (!mapped || size < sizeof(LV2_Atom) || atom.size > size - sizeof(LV2_Atom)) return;
    if (atom.type != uris.object && atom.type != uris.blank) return;
    if (atom.size < sizeof(LV2_Atom_Object_Body)) return;
    const auto& object = reinterpret_cast<const LV2_Atom_Object&>(atom);
    if (object.body.otype != uris.position) return;

    // What the object leaves out is not known; bars and the beat in the bar count only whole.
    TransportInfo next;
    double newSpeed = 0.0, bar = 0.0, barBeat = 0.0, beatsPerBar = 0.0;
    bool hasBar = false, hasBarBeat = false, hasBeatsPerBar = false;

    // Each property is a key, a context and an atom, padded to 8 bytes; one that does not fit
    // in what remains of the object ends the reading.
    const auto* at = reinterpret_cast<const uint8_t*>(&object.body + 1);
    // Cannot wrap: the atom was found to hold at least the object body.
    uint32_t remaining = atom.size - static_cast<uint32_t>(sizeof(LV2_Atom_Object_Body));
    constexpr uint32_t kHeader = sizeof(LV2_Atom_Property_Body) - sizeof(LV2_Atom);
    while (remaining >= sizeof(LV2_Atom_Property_Body)) {
        const auto* property = reinterpret_cast<const LV2_Atom_Property_Body*>(at);
        const uint32_t valueSize = remaining - kHeader;
        // remaining covers a full property body here, so valueSize is at least the size of an atom
        // header and the subtraction stays in range.
        if (property->value.size > valueSize - sizeof(LV2_Atom)) break;
        double v = 0.0;
        if (number(property->value, v)) {
            const LV2_URID key = property->key;
            if (key == uris.speed) newSpeed = v;
            else if (key == uris.beatsPerMinute) next.tempoValid = true, next.tempo = v;
            else if (key == uris.beat) next.ppqPosValid = true, next.ppqPos = v;
            else if (key == uris.bar) hasBar = true, bar = v;
            else if (key == uris.barBeat) hasBarBeat = true, barBeat = v;
            else if (key == uris.beatsPerBar) hasBeatsPerBar = true, beatsPerBar = v;
            else if (key == uris.frame) next.samplePos = v;
        }
        // A float property uses 8 + pad(8 + 4) = 24 bytes, though only 20 carry data.
        const uint32_t used = kHeader + lv2_atom_pad_size(sizeof(LV2_Atom) + property->value.size);
        // The last property may lack its padding: with 20 bytes remaining and 24 used, the
        // subtraction below would wrap.
        if (used >= remaining) break;
        at += used;
        remaining -= used;
    }

    // time:beat counts from the start; bars and the beat in the bar say the same.
    if (!next.ppqPosValid && hasBar && hasBarBeat && hasBeatsPerBar) {
        // Bar 2 with 4 beats per bar and beat 1.5 in the bar gives 2 * 4 + 1.5 = 9.5.
        next.ppqPosValid = true;
        next.ppqPos = bar * beatsPerBar + barBeat;
    }
    // An object without a speed leaves newSpeed at 0, so the clock counts as stopped.
    speed = newSpeed;
    next.playing = speed != 0.0;
    position = next;
    told = true;
}

void HostClock::advance(uint32_t frames, double sampleRate) {
    if (!told || speed == 0.0) return;
    // Speed scales the distance: 512 frames at speed 0.5 move the position by 256.
    rollTransport(position, static_cast<double>(frames) * speed, sampleRate);
}

bool HostClock::transport(TransportInfo& info) const {
    if (told) info = position;
    return told;
}

}  // namespace vok::lv2
