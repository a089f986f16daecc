#include <vector>

#include "framework/Plugin.h"

#include "vst3/Effect.h"
#include "vst3/StateStream.h"

namespace vok::vst3 {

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

// The controller has nothing of its own to keep.
tresult Effect::setControllerState(IBStream* state) {
    return state == nullptr ? kInvalidArgument : kResultOk;
}

tresult Effect::getControllerState(IBStream* state) {
    return state == nullptr ? kInvalidArgument : kResultOk;
}

}  // namespace vok::vst3
