// One instance made through lv2_descriptor as a host makes it: a URID map offered, the 22
// control ports connected to `controls`, the time port to `time`. Audio ports are the test's.
#pragma once

#include <array>
#include <cstdint>

#include <lv2/core/lv2.h>

#include "lv2/PortLayout.h"
#include "lv2/TimeEvents.h"
#include "lv2/UridMap.h"

namespace vok::test {

class Lv2Rig {
public:
    // Without `offerMap` the host offers no feature at all.
    explicit Lv2Rig(double sampleRate, bool offerMap = true);
    ~Lv2Rig();
    Lv2Rig(const Lv2Rig&) = delete;
    Lv2Rig& operator=(const Lv2Rig&) = delete;

    // Program `program` of the factory bank, in plain values.
    void setProgram(int32_t program);
    void connect(uint32_t port, void* buffer) { descriptor->connect_port(handle, port, buffer); }
    void connectAudio(float* inLeft, float* inRight, float* outLeft, float* outRight);
    void connectTime() { connect(lv2::kTimePort, time.sequence()); }
    void activate() { descriptor->activate(handle); }
    void run(uint32_t frames) { descriptor->run(handle, frames); }

    UridMap uris;
    TimeEvents time{uris};
    std::array<float, lv2::kControlPortCount> controls{};

private:
    const LV2_Descriptor* descriptor;
    LV2_Handle handle;
};

}  // namespace vok::test
