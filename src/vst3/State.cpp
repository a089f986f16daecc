#include <cstring>
#include <vector>

#include "framework/Plugin.h"

#include "vst3/Effect.h"
#include "vst3/StateStream.h"

namespace vok::vst3 {

namespace {

constexpr uint8_t kControllerMagic[4] = {'V', 'O', 'K', 'C'};

}  // namespace

tresult Effect::getState(IBStream* state) {
    if (state == nullptr) return kInvalidArgument;
    try {
        const std::vector<uint8_t>& chunk = plugin->getStateChunk();
        return writeAll(*state, chunk.data(), chunk.size()) ? kResultOk : kResultFalse;
    } catch (...) {
        return kOutOfMemory;
    }
}

tresult Effect::setState(IBStream* state) {
    if (state == nullptr) return kInvalidArgument;
    try {
        std::vector<uint8_t> bytes;
        // A cut or hostile stream is refused whole: the instance stays as it was.
        if (!readChunk(*state, bytes) || !stateChunkHoldsEntries(bytes.data(), bytes.size())) {
            return kResultFalse;
        }
        return plugin->setStateChunk(bytes.data(), bytes.size()) ? kResultOk : kResultFalse;
    } catch (...) {
        return kOutOfMemory;
    }
}

// The processor's values are already the state's; the host's view follows them, as long as
// the stream holds a chunk.
tresult Effect::setComponentState(IBStream* state) {
    if (state == nullptr) return kInvalidArgument;
    try {
        std::vector<uint8_t> bytes;
        if (!readChunk(*state, bytes) || !stateChunkHoldsEntries(bytes.data(), bytes.size())) {
            return kResultFalse;
        }
        followProcessor();
        return kResultOk;
    } catch (...) {
        return kOutOfMemory;
    }
}

// The controller keeps the bypass switch, which no program and no chunk holds: its state is
// "VOKC", then the switch as one byte (0 or 1). A host that kept no controller state hands
// over an empty stream, which leaves the switch as it is.
tresult Effect::setControllerState(IBStream* state) {
    if (state == nullptr) return kInvalidArgument;
    uint8_t bytes[sizeof kControllerMagic + 1];
    const size_t got = readUpTo(*state, bytes, sizeof bytes);
    if (got == 0) return kResultOk;
    if (got != sizeof bytes || std::memcmp(bytes, kControllerMagic, sizeof kControllerMagic) != 0 ||
        bytes[sizeof kControllerMagic] > 1) {
        return kResultFalse;
    }
    controllerValues[bypassSlot()] = bytes[sizeof kControllerMagic];
    return kResultOk;
}

tresult Effect::getControllerState(IBStream* state) {
    if (state == nullptr) return kInvalidArgument;
    uint8_t bytes[sizeof kControllerMagic + 1];
    std::memcpy(bytes, kControllerMagic, sizeof kControllerMagic);
    bytes[sizeof kControllerMagic] = controllerValues[bypassSlot()] >= 0.5 ? 1 : 0;
    return writeAll(*state, bytes, sizeof bytes) ? kResultOk : kResultFalse;
}

}  // namespace vok::vst3
