// The framework's state chunk through a host's stream, from and to its current position.
#pragma once

#include <cstdint>
#include <vector>

#include "vst3/vst3.h"

namespace vok::vst3 {

// Writes every byte; false when the stream takes fewer.
bool writeAll(IBStream& stream, const uint8_t* bytes, size_t size);

// Reads up to `size` bytes, as many as the stream delivers; how many it did.
size_t readUpTo(IBStream& stream, uint8_t* bytes, size_t size);

// Reads one chunk and no byte past its end: as many bytes as the chunk read so far says it
// spans, counting only the bytes the stream says it delivered. False when the bytes start no
// chunk or claim more than any chunk of this plug-in could hold; a stream that ends early
// leaves what it gave, for the chunk's own checks.
bool readChunk(IBStream& stream, std::vector<uint8_t>& bytes);

}  // namespace vok::vst3
