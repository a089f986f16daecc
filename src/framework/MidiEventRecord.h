// One queued short MIDI message, as the block entry hands it to the effect.
#pragma once

#include <cstdint>

namespace vok {

struct MidiEventRecord {
    int32_t deltaFrames;
    uint8_t status;
    uint8_t data1;
    uint8_t data2;
    uint8_t length;
};
static_assert(sizeof(MidiEventRecord) == 8, "a queued MIDI record is 8 bytes");

constexpr int32_t kMidiQueueCapacity = 1024;

// Meaningful bytes of a message with this status byte.
inline uint8_t midiMessageLength(uint8_t status) {
    if (status == 0xF2) return 3;
    if (status == 0xF1 || status == 0xF3) return 2;
    if (status >= 0xF0) return 1;
    if (status >= 0xC0 && status <= 0xDF) return 2;
    return 3;
}

}  // namespace vok
