// libFuzzer target for the state chunk reader, reached as a host reaches it: effSetChunk
// on a real instance, the input being the chunk. Afterwards every value lies within 0..1,
// the host's bytes are unchanged, an accepted chunk survives its own round trip bit for
// bit, and a processed block is sound.
#include <algorithm>
#include <vector>

#include "FuzzHost.h"

namespace {

AEffect* instance() {
    static AEffect* effect = [] {
        fuzz::playAt120();
        AEffect* created = VSTPluginMain(&fuzz::hostCallback);
        // A low rate keeps the resets that every accepted chunk asks for cheap.
        created->dispatcher(created, effSetSampleRate, 0, 0, nullptr, 8000.0f);
        created->dispatcher(created, effSetBlockSize, 0, 64, nullptr, 0.0f);
        created->dispatcher(created, effMainsChanged, 0, 1, nullptr, 0.0f);
        return created;
    }();
    return effect;
}

std::vector<float> values(AEffect* effect) {
    std::vector<float> read(static_cast<size_t>(effect->numParams));
    for (int32_t i = 0; i < effect->numParams; ++i)
        read[static_cast<size_t>(i)] = effect->getParameter(effect, i);
    return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AEffect* effect = instance();
    // The same starting values for every input, whatever the one before left.
    effect->dispatcher(effect, effSetProgram, 0, 0, nullptr, 0.0f);

    std::vector<uint8_t> chunk(data, data + size);
    const intptr_t accepted = effect->dispatcher(effect, effSetChunk, 0, static_cast<intptr_t>(size),
                                                 size ? chunk.data() : nullptr, 0.0f);
    if (accepted != 0 && accepted != 1) __builtin_trap();
    if (!std::equal(chunk.begin(), chunk.end(), data)) __builtin_trap();
    fuzz::requireValuesInRange(effect);

    if (accepted == 1) {
        void* written = nullptr;
        const intptr_t length = effect->dispatcher(effect, effGetChunk, 0, 0, &written, 0.0f);
        if (length <= 0 || !written) __builtin_trap();
        std::vector<uint8_t> again(static_cast<uint8_t*>(written), static_cast<uint8_t*>(written) + length);
        const std::vector<float> before = values(effect);
        if (effect->dispatcher(effect, effSetChunk, 0, length, again.data(), 0.0f) != 1) __builtin_trap();
        const std::vector<float> after = values(effect);
        if (std::memcmp(before.data(), after.data(), before.size() * sizeof(float)) != 0) __builtin_trap();
    }

    std::vector<float> left(64), right(64);
    for (size_t i = 0; i < left.size(); ++i) left[i] = right[i] = (i % 16 < 8) ? 0.5f : -0.5f;
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {left.data(), right.data()};
    effect->processReplacing(effect, inputs, outputs, 64);
    fuzz::requireSoundOutput(left.data(), 64);
    fuzz::requireSoundOutput(right.data(), 64);
    return 0;
}
