/*
 * Carries a state chunk between memory and a host's stream, looping because one call may move
 * fewer bytes than asked. Reading starts with an empty buffer and alternates between asking
 * stateChunkExtent how far the chunk reaches and fetching just the missing bytes.
 */
#include "vst3/StateStream.h"

#include <limits>

#include "framework/Plugin.h"

namespace vok::vst3 {

namespace {

// Far beyond the few hundred bytes of a real chunk; a stream that claims more is hostile.
constexpr size_t kLongestChunk = 1u << 20;

}  // namespace

bool writeAll(IBStream& stream, const uint8_t* bytes, size_t size) {
    size_t done = 0;
    while (done < size) {
        const size_t left = size - done;
        const int32_t ask = left > static_cast<size_t>(std::numeric_limits<int32_t>::max())
                                ? std::numeric_limits<int32_t>::max()
                                : static_cast<int32_t>(left);
        int32_t written = 0;
        void* from = const_cast<uint8_t*>(bytes + done);
        // A count of 0 would loop forever, and one above `ask` would push `done` past `size`, so
        // that `size - done` wraps.
        if (stream.write(from, ask, &written) != kResultOk || written <= 0 || written > ask) {
            return false;
        }
        done += static_cast<size_t>(written);
    }
    return true;
}

size_t readUpTo(IBStream& stream, uint8_t* bytes, size_t size) {
    size_t done = 0;
    while (done < size) {
        // Capping each request also keeps the conversion to int32_t in range.
        const int32_t ask = static_cast<int32_t>(size - done < kLongestChunk ? size - done : kLongestChunk);
        int32_t got = 0;
        // A host's stream may answer a short read with success: only the count tells.
        if (stream.read(bytes + done, ask, &got) != kResultOk || got <= 0 || got > ask) break;
        done += static_cast<size_t>(got);
    }
    return done;
}

bool readChunk(IBStream& stream, std::vector<uint8_t>& bytes) {
    bytes.clear();
    bytes.reserve(512);
    for (;;) {
        // Asked again after each read, because the bytes just added can raise the extent.
        const size_t need = stateChunkExtent(bytes.data(), bytes.size());
        if (need == 0 || need > kLongestChunk) return false;
        if (need <= bytes.size()) return true;
        const size_t had = bytes.size();
        bytes.resize(need);
        const size_t got = readUpTo(stream, bytes.data() + had, need - had);
        bytes.resize(had + got);
        // The stream ran dry: the buffer is already trimmed to what arrived, and setState rejects
        // it through stateChunkHoldsEntries if it is incomplete.
        if (got < need - had) return true;
    }
}

}  // namespace vok::vst3
