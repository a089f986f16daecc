// The state chunk: "VOKP", version, entry count, one entry per parameter keyed
// by id (id length, id, plain value, normalized value), then the extra block.
// Little-endian on every target, no padding: every field may sit at any offset.
#include <cmath>
#include <cstring>

#include "framework/Plugin.h"

namespace vok {

namespace {

constexpr uint8_t kMagic[4] = {'V', 'O', 'K', 'P'};
constexpr uint32_t kWrittenVersion = 2;
constexpr size_t kHeaderSize = 12;
constexpr size_t kMaxIdLength = 255;
constexpr float kAgreementTolerance = 0.0001f;

void appendBytes(std::vector<uint8_t>& bytes, const void* data, size_t count) {
    const uint8_t* from = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < count; ++i) bytes.push_back(from[i]);
}

void appendU32(std::vector<uint8_t>& bytes, uint32_t value) {
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
    bytes.push_back(static_cast<uint8_t>(value >> 16));
    bytes.push_back(static_cast<uint8_t>(value >> 24));
}

void appendFloat(std::vector<uint8_t>& bytes, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    appendU32(bytes, bits);
}

uint32_t readU32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

float readFloat(const uint8_t* at) {
    const uint32_t bits = readU32(at);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool inUnitRange(float n) { return n >= 0.0f && n <= 1.0f; }

}  // namespace

const std::vector<uint8_t>& Plugin::getStateChunk() {
    chunkBuffer.clear();
    appendBytes(chunkBuffer, kMagic, sizeof kMagic);
    appendU32(chunkBuffer, kWrittenVersion);
    appendU32(chunkBuffer, static_cast<uint32_t>(parameters.size()));
    for (size_t i = 0; i < parameters.size(); ++i) {
        const std::string& id = parameters[i].id;
        const size_t idLength = id.size() < kMaxIdLength ? id.size() : kMaxIdLength;
        // One load, so plain and normalized describe the same value.
        const float normalized = parameterValues[i]->load(std::memory_order_relaxed);
        chunkBuffer.push_back(static_cast<uint8_t>(idLength));
        appendBytes(chunkBuffer, id.data(), idLength);
        appendFloat(chunkBuffer, normalizedToPlain(parameters[i], normalized));
        appendFloat(chunkBuffer, normalized);
    }
    std::vector<uint8_t> extra;
    writeExtraState(extra);
    appendU32(chunkBuffer, static_cast<uint32_t>(extra.size()));
    appendBytes(chunkBuffer, extra.data(), extra.size());
    return chunkBuffer;
}

namespace {

// Walks the header and every entry of a chunk, handing each entry (id, id length, plain and
// normalized value) to `visit`, and leaves `position` after the last entry. False when the chunk
// is refused or cut short; cut short, `position` is the length that the next entry needs.
template <typename Visit>
bool walkEntries(const uint8_t* bytes, size_t size, size_t& position, Visit visit) {
    if (bytes == nullptr || size < kHeaderSize) return false;
    if (std::memcmp(bytes, kMagic, sizeof kMagic) != 0) return false;
    const bool hasNormalized = readU32(bytes + 4) >= 2;
    const uint32_t entryCount = readU32(bytes + 8);

    // Every check compares what remains after the read position with what is
    // needed, so no count or length from the chunk can wrap a position.
    position = kHeaderSize;
    for (uint32_t entry = 0; entry < entryCount; ++entry) {
        if (position >= size) {
            position += 1;
            return false;
        }
        const size_t remaining = size - position;
        const size_t idLength = bytes[position];
        const size_t entryLength = 1 + idLength + 4 + (hasNormalized ? 4 : 0);
        if (entryLength > remaining) {
            position += entryLength;
            return false;
        }

        const uint8_t* id = bytes + position + 1;
        const float plain = readFloat(id + idLength);
        const float normalized = hasNormalized ? readFloat(id + idLength + 4) : -1.0f;
        position += entryLength;
        visit(id, idLength, plain, normalized);
    }
    return true;
}

// The extra block after the entries at `position`: its length field and the bytes it names when
// they fit, as a reader takes them. Returns the position after it.
size_t passExtraBlock(const uint8_t* bytes, size_t size, size_t position, uint32_t& extraLength) {
    extraLength = 0;
    if (size - position < 4) return position;
    const uint32_t length = readU32(bytes + position);
    position += 4;
    if (length != 0 && length <= size - position) {
        extraLength = length;
        position += length;
    }
    return position;
}

// For readers that only measure a chunk.
void ignoreEntry(const uint8_t*, size_t, float, float) {}

}  // namespace

bool stateChunkHoldsEntries(const uint8_t* bytes, size_t size) {
    size_t end = 0;
    return walkEntries(bytes, size, end, ignoreEntry);
}

size_t stateChunkExtent(const uint8_t* bytes, size_t available) {
    if (available < kHeaderSize) {
        const size_t compared = available < sizeof kMagic ? available : sizeof kMagic;
        return std::memcmp(bytes, kMagic, compared) == 0 ? kHeaderSize : 0;
    }
    if (std::memcmp(bytes, kMagic, sizeof kMagic) != 0) return 0;
    size_t end = 0;
    if (!walkEntries(bytes, available, end, ignoreEntry)) return end;
    if (available - end < 4) return end + 4;
    return end + 4 + readU32(bytes + end);
}

size_t Plugin::stateChunkLength(const void* data, size_t size) const {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    size_t position = 0;
    if (!walkEntries(bytes, size, position, ignoreEntry)) return 0;
    uint32_t extraLength = 0;
    return passExtraBlock(bytes, size, position, extraLength);
}

bool Plugin::setStateChunk(const void* data, size_t size) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    size_t position = 0;
    const bool complete = walkEntries(bytes, size, position, [this](const uint8_t* id,
                                                                    size_t idLength, float plain,
                                                                    float normalized) {
        int32_t index = -1;
        for (size_t i = 0; i < parameters.size(); ++i) {
            const std::string& candidate = parameters[i].id;
            if (candidate.size() == idLength && std::memcmp(candidate.data(), id, idLength) == 0) {
                index = static_cast<int32_t>(i);
                break;
            }
        }
        if (index < 0) return;

        const ParameterInfo& info = parameters[static_cast<size_t>(index)];
        float chosen;
        if (std::isnan(plain)) {
            // A plain value that names no number leaves only the normalized one.
            if (!inUnitRange(normalized)) return;
            chosen = normalized;
        } else if (inUnitRange(normalized) &&
                   std::fabs(normalizedToPlain(info, normalized) - plain) <=
                       (std::fabs(plain) + 1.0f) * kAgreementTolerance) {
            chosen = normalized;
        } else {
            chosen = clampUnit(plainToNormalized(info, plain));
        }
        storeNormalized(index, chosen);
    });
    if (!complete) return false;

    uint32_t extraLength = 0;
    const size_t end = passExtraBlock(bytes, size, position, extraLength);
    if (extraLength != 0) readExtraState(bytes + end - extraLength, extraLength);

    resetRequested.store(true, std::memory_order_release);
    return true;
}

}  // namespace vok
