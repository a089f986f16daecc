#include "clap/State.h"

#include <cstdint>
#include <vector>

namespace vok::clap {

namespace {

// Far beyond any chunk of this plug-in: a longer stream is not one of its states.
constexpr size_t kLongestState = 1u << 16;

}  // namespace

bool saveState(Plugin& plugin, const clap_ostream_t* stream) {
    if (stream == nullptr || stream->write == nullptr) return false;
    const std::vector<uint8_t>& chunk = plugin.getStateChunk();
    size_t written = 0;
    while (written < chunk.size()) {
        const uint64_t left = chunk.size() - written;
        const int64_t n = stream->write(stream, chunk.data() + written, left);
        // Nothing taken would loop for ever; more than offered is a broken stream.
        if (n <= 0 || static_cast<uint64_t>(n) > left) return false;
        written += static_cast<size_t>(n);
    }
    return true;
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
    if (!plugin.isCompleteStateChunk(bytes.data(), bytes.size())) return false;
    return plugin.setStateChunk(bytes.data(), bytes.size());
}

}  // namespace vok::clap
