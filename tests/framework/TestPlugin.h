// A small effect on the framework for tests that need no engine: it records
// every call the framework makes into it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/Plugin.h"

namespace vok::test {

// Packs the characters with the first in the highest byte, so "TST1" gives 0x54535431. The array
// of five accepts four characters plus the terminator. Going through uint8_t keeps a character
// above 127 from sign-extending over its neighbours.
constexpr int32_t fourCharCode(const char (&code)[5]) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint8_t>(code[0])) << 24 |
                                static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 16 |
                                static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 8 |
                                static_cast<uint32_t>(static_cast<uint8_t>(code[3])));
}

inline PluginDescriptor testDescriptor() {
    PluginDescriptor d;
    d.effectName = "Test Effect";
    d.vendorName = "Test Vendor";
    d.uniqueID = fourCharCode("TST1");
    d.version = 7;
    d.numInputs = 2;
    d.numOutputs = 2;
    d.tailSize = 4410;
    return d;
}

// Leaves kind at the default of ParameterInfo and stores the range unchecked; the id doubles as
// the name.
inline ParameterInfo continuousParameter(const std::string& id, float minValue, float maxValue,
                                         float defaultValue, int32_t decimals = 2) {
    ParameterInfo info;
    info.id = id;
    info.name = id;
    info.minValue = minValue;
    info.maxValue = maxValue;
    info.defaultValue = defaultValue;
    info.decimals = decimals;
    return info;
}

inline ParameterInfo outputParameter() {
    ParameterInfo info = continuousParameter("output", -24.0f, 12.0f, 0.0f, 1);
    info.name = "Output";
    info.unit = "dB";
    return info;
}

// Sets no range: minValue and maxValue keep the defaults of ParameterInfo.
inline ParameterInfo toggleParameter(const std::string& id, float defaultValue = 0.0f) {
    ParameterInfo info;
    info.kind = ParameterKind::Toggle;
    info.id = id;
    info.name = id;
    info.defaultValue = defaultValue;
    return info;
}

inline ParameterInfo integerParameter(const std::string& id, float minValue, float maxValue,
                                      float defaultValue) {
    ParameterInfo info;
    info.kind = ParameterKind::Integer;
    info.id = id;
    info.name = id;
    info.minValue = minValue;
    info.maxValue = maxValue;
    info.defaultValue = defaultValue;
    return info;
}

// Ordered from shortest to longest, with T as two thirds and D as one and a half times the plain
// length: 1/8T is a third of a beat, 1/16D three eighths. Index 8 is the quarter note.
inline std::vector<std::string> speedDivisions() {
    return {"1/32", "1/16T", "1/16", "1/8T", "1/16D", "1/8",
            "1/4T", "1/8D",  "1/4",  "1/2T", "1/4D",  "1/2"};
}

struct PrepareCall {
    double sampleRate;
    int32_t maxBlockSize;
};

struct Notification {
    int32_t index;
    float plainValue;
};

// Everything process saw of one block, copied while the block ran.
struct ProcessRecord {
    // A shallow copy: its pointers still refer to the caller's memory, so after the block read the
    // two vectors below instead.
    ProcessContext context;
    std::vector<MidiEventRecord> events;
    // One entry per output channel, empty for a null channel; no entries if the outputs array
    // itself is null.
    std::vector<std::vector<float>> outputsOnEntry;
};

// Each recording call stores its record before running its hook, so a hook already finds its own
// call at the back of the list. The lists grow until a test clears them; reset only counts.
class TestPlugin : public Plugin {
public:
    explicit TestPlugin(const PluginDescriptor& d = testDescriptor()) : Plugin(d) {}

    void prepare(double sampleRate, int32_t maxBlockSize) override {
        prepareCalls.push_back({sampleRate, maxBlockSize});
        if (onPrepare) onPrepare();
    }
    void reset() override { ++resetCount; }
    void process(const ProcessContext& context) override {
        ProcessRecord record;
        record.context = context;
        record.events.assign(context.events, context.events + context.numEvents);
        if (context.outputs != nullptr) {
            for (int32_t i = 0; i < context.numOutputs; ++i) {
                const float* out = context.outputs[i];
                // A null channel still gets an entry, so positions keep matching channel numbers.
                record.outputsOnEntry.emplace_back(
                    out == nullptr ? std::vector<float>()
                                   : std::vector<float>(out, out + context.sampleFrames));
            }
        }
        blocks.push_back(record);
        // The hook gets the original context and may write the outputs; the record keeps what they
        // held before.
        if (onProcess) onProcess(context);
    }
    void parameterChanged(int32_t index, float plainValue) override {
        notifications.push_back({index, plainValue});
    }

    std::vector<PrepareCall> prepareCalls;
    int resetCount = 0;
    std::vector<ProcessRecord> blocks;
    std::vector<Notification> notifications;
    std::function<void()> onPrepare;
    std::function<void(const ProcessContext&)> onProcess;
};

}  // namespace vok::test
