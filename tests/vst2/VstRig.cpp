/*
 * Creates one effect through VSTPluginMain, prepares it, and passes audio, parameter writes and
 * state reads through the function pointers of its record. The time record given to process is
 * parked in a variable shared by all rigs while the call runs, and the callback hands it back when
 * the effect asks. Two rigs must therefore not process at the same time.
 */
#include "vst2/VstRig.h"

#include <stdexcept>

extern "C" AEffect* VSTPluginMain(audioMasterCallback hostCallback);

namespace vok::test {

namespace {

// What the host answers to audioMasterGetTime during the block being processed.
const VstTimeInfo* timeAnswer = nullptr;

intptr_t hostCallback(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    if (opcode == audioMasterVersion) return kVstVersion;
    if (opcode == audioMasterGetTime) return reinterpret_cast<intptr_t>(timeAnswer);
    return 0;
}

}  // namespace

VstRig::VstRig(float sampleRate, int32_t maxBlockSize, int32_t program)
    : effect(VSTPluginMain(hostCallback)) {
    // Throwing here skips the destructor, so effClose is not sent through a null record.
    if (effect == nullptr) throw std::runtime_error("VSTPluginMain failed");
    dispatch(effSetSampleRate, 0, 0, sampleRate);
    dispatch(effSetBlockSize, 0, maxBlockSize);
    dispatch(effMainsChanged, 0, 1);
    dispatch(effSetProgram, 0, program);
}

VstRig::~VstRig() { dispatch(effClose, 0, 0); }

intptr_t VstRig::dispatch(int32_t opcode, int32_t index, intptr_t value, float opt) {
    return effect->dispatcher(effect, opcode, index, value, nullptr, opt);
}

void VstRig::process(float** inputs, float** outputs, int32_t frames, const VstTimeInfo* time) {
    timeAnswer = time;
    effect->processReplacing(effect, inputs, outputs, frames);
    // Cleared so that no later question gets the address of a caller's record that may be gone.
    timeAnswer = nullptr;
}

}  // namespace vok::test

namespace vok::test {

void VstRig::setParameter(int32_t index, float normalized) {
    effect->setParameter(effect, index, normalized);
}

std::vector<uint8_t> VstRig::chunk() {
    void* data = nullptr;
    const intptr_t size = effect->dispatcher(effect, effGetChunk, 0, 0, &data, 0.0f);
    const auto* bytes = static_cast<const uint8_t*>(data);
    return size > 0 ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>();
}

}  // namespace vok::test
