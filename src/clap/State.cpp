/*
 * Writes the plug-in's state to a host stream and takes it back. Saving sends the chunk and then a
 * five-byte bypass record through one loop that copes with short writes. Loading gathers the whole
 * stream in memory first, splits it by the length the plug-in reports, and touches the plug-in
 * only once the length and the record have been judged.
 */
#include "clap/State.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace vok::clap {

namespace {

// Far beyond any chunk of this plug-in: a longer stream is not one of its states.
constexpr size_t kLongestState = 1u << 16;

constexpr uint8_t kBypassMagic[4] = {'V', 'B', 'Y', 'P'};
constexpr size_t kBypassRecordSize = sizeof kBypassMagic + 1;

bool writeAll(const clap_ostream_t* stream, const uint8_t* data, size_t size) {
    size_t written = 0;
    // A stream may take less than it is offered: if it takes 60 of 100 bytes, the next turn offers
    // 40 from offset 60.
    while (written < size) {
        const uint64_t left = size - written;
        const int64_t n = stream->write(stream, data + written, left);
        // Nothing taken would loop for ever; more than offered is a broken stream.
        if (n <= 0 || static_cast<uint64_t>(n) > left) return false;
        written += static_cast<size_t>(n);
    }
    return true;
}

// The switch from the bytes after the chunk: none, or exactly one bypass record.
bool readBypass(const uint8_t* rest, size_t size, bool& on) {
    if (size == 0) {
        on = false;
        return true;
    }
    // The length is compared first, so neither memcmp nor the switch byte reads past a short rest.
    if (size != kBypassRecordSize || std::memcmp(rest, kBypassMagic, sizeof kBypassMagic) != 0 ||
        rest[sizeof kBypassMagic] > 1) {
        return false;
    }
    on = rest[sizeof kBypassMagic] == 1;
    return true;
}

}  // namespace

bool saveState(Plugin& plugin, const clap_ostream_t* stream) {
    if (stream == nullptr || stream->write == nullptr) return false;
    const std::vector<uint8_t>& chunk = plugin.getStateChunk();
    uint8_t bypass[kBypassRecordSize];
    std::memcpy(bypass, kBypassMagic, sizeof kBypassMagic);
    bypass[sizeof kBypassMagic] = plugin.isBypassed() ? 1 : 0;
    return writeAll(stream, chunk.data(), chunk.size()) &&
           writeAll(stream, bypass, sizeof bypass);
}

bool loadState(Plugin& plugin, const clap_istream_t* stream) {
    if (stream == nullptr || stream->read == nullptr) return false;
    std::vector<uint8_t> bytes;
    uint8_t piece[4096];
    for (;;) {
        const int64_t n = stream->read(stream, piece, sizeof piece);
        if (n == 0) break;
        if (n < 0 || static_cast<uint64_t>(n) > sizeof piece) return false;
        if (bytes.size() + static_cast<size_t>(n) > kLongestState) return false;
        bytes.insert(bytes.end(), piece, piece + n);
    }
    const size_t chunkLength = plugin.stateChunkLength(bytes.data(), bytes.size());
    bool bypassed = false;
    // Zero is taken as no valid chunk; any other length must not exceed the bytes given, since the
    // subtraction is unsigned.
    if (chunkLength == 0 ||
        !readBypass(bytes.data() + chunkLength, bytes.size() - chunkLength, bypassed)) {
        return false;
    }
    if (!plugin.setStateChunk(bytes.data(), chunkLength)) return false;
    // Set last, so a chunk that setStateChunk refuses leaves the switch as it was.
    plugin.setBypassed(bypassed);
    return true;
}

}  // namespace vok::clap
