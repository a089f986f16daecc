// The VST 2.4 build driven in-process through VSTPluginMain as a host drives it: sample rate,
// block size, mains on, then a program. Each block the host answers audioMasterGetTime with
// the record given to process, or with nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "vst2/vst24.h"

namespace vok::test {

class VstRig {
public:
    VstRig(float sampleRate, int32_t maxBlockSize, int32_t program);
    ~VstRig();
    VstRig(const VstRig&) = delete;
    VstRig& operator=(const VstRig&) = delete;

    void process(float** inputs, float** outputs, int32_t frames, const VstTimeInfo* time);
    void setParameter(int32_t index, float value);
    std::vector<uint8_t> chunk();

private:
    intptr_t dispatch(int32_t opcode, int32_t index, intptr_t value, float opt = 0.0f);

    AEffect* effect;
};

}  // namespace vok::test
