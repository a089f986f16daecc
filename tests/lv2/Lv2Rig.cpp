/*
 * Creates a plug-in instance through its C descriptor and ties its control ports to the rig's own
 * array, so writing a program into that array is all it takes to change the settings.
 */
#include "lv2/Lv2Rig.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "presets/FactoryBank.h"

extern "C" const LV2_Descriptor* lv2_descriptor(uint32_t index);

namespace vok::test {

Lv2Rig::Lv2Rig(double sampleRate, bool offerMap) : descriptor(lv2_descriptor(0)) {
    static const LV2_Feature* const kNoFeatures[] = {nullptr};
    handle = descriptor->instantiate(descriptor, sampleRate, "/nowhere/vesperine.lv2/",
                                     offerMap ? uris.features() : kNoFeatures);
    // Throwing here means the destructor never runs, so cleanup is not called with a null handle.
    if (handle == nullptr) throw std::runtime_error("instantiate failed");
    // The ports keep pointing into `controls`, so later writes need no reconnecting.
    for (uint32_t i = 0; i < lv2::kControlPortCount; ++i) connect(lv2::kFirstControlPort + i, &controls[i]);
    setProgram(0);
}

Lv2Rig::~Lv2Rig() { descriptor->cleanup(handle); }

void Lv2Rig::setProgram(int32_t program) {
    const std::vector<FactoryProgram> bank = makeFactoryBank();
    // at() throws for a program outside the bank.
    const auto& values = bank.at(static_cast<size_t>(program)).values;
    std::copy(values.begin(), values.end(), controls.begin());
}

void Lv2Rig::connectAudio(float* inLeft, float* inRight, float* outLeft, float* outRight) {
    connect(lv2::kAudioInLeft, inLeft);
    connect(lv2::kAudioInRight, inRight);
    connect(lv2::kAudioOutLeft, outLeft);
    connect(lv2::kAudioOutRight, outRight);
}

}  // namespace vok::test
