// The framework's abstract effect: descriptor, parameter store, programs,
// preparation bookkeeping, state chunk buffer and the MIDI queue, plus the
// virtual operations a concrete effect supplies. Each plug-in format's boundary
// drives an instance only through this class, which knows none of them.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/MidiEventRecord.h"
#include "framework/Parameter.h"
#include "framework/PluginDescriptor.h"
#include "framework/ProcessContext.h"
#include "framework/Program.h"
#include "framework/TransportInfo.h"

namespace vok {

class Plugin {
public:
    explicit Plugin(const PluginDescriptor& descriptor);
    virtual ~Plugin();

    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    // Virtual operations, in slot order after the destructor.
    virtual void prepare(double sampleRate, int32_t maxBlockSize);
    virtual void reset();
    virtual void process(const ProcessContext& context) = 0;
    virtual void parameterChanged(int32_t index, float plainValue);
    virtual void writeExtraState(std::vector<uint8_t>& bytes);
    virtual void readExtraState(const uint8_t* data, uint32_t size);
    virtual bool formatParameterDisplay(int32_t index, std::string& text, float plainValue);

    // Parameter store.
    int32_t addParameter(const ParameterInfo& info);
    int32_t parameterCount() const { return static_cast<int32_t>(parameters.size()); }
    float plainValue(int32_t index) const;
    void setParameterNormalized(int32_t index, float normalized);
    float getParameterNormalized(int32_t index) const;
    void setParameterPlain(int32_t index, float plain);
    std::string getParameterDisplay(int32_t index);
    // The display text of parameter `index` (valid) at `plainValue`, whatever its current value.
    std::string parameterDisplay(int32_t index, float plainValue);
    bool setParameterFromText(int32_t index, const char* text);
    // The normalized value that typed `text` names for parameter `index`; false when it names none.
    bool normalizedFromText(int32_t index, const char* text, float& normalized) const;

    // Programs.
    void addProgram(std::string name, std::vector<float>& values);
    void setProgram(int32_t index);
    // Name of the current program: "Default" without programs, "" when the
    // current number names no program.
    const char* currentProgramName() const;
    // Name of program `index`, or null when there is none.
    const char* programName(int32_t index) const;

    // State chunk.
    const std::vector<uint8_t>& getStateChunk();
    bool setStateChunk(const void* data, size_t size);
    // The bytes that setStateChunk reads of `data` (the entries and the extra block that fits),
    // or 0 when it would not read the chunk to the end of its entries; changes nothing.
    size_t stateChunkLength(const void* data, size_t size) const;

    void resume();
    // The tail every format answers its host with, in frames: tailSeconds at the rate of the
    // last prepare, or the descriptor's tailSize before the first.
    int32_t tailFrames() const;
    // The host's bypass switch, from any thread; the effect reads it once per block. Neither a
    // reset nor a program change: parameters and state stay as they are.
    void setBypassed(bool on) { bypassed.store(on, std::memory_order_relaxed); }
    bool isBypassed() const { return bypassed.load(std::memory_order_relaxed); }
    // One host block of at least one frame; `transport` is null when the host told nothing
    // of its transport for this block.
    void processBlock(float** inputs, float** outputs, int32_t sampleFrames,
                      const TransportInfo* transport);

    PluginDescriptor descriptor;
    std::vector<ParameterInfo> parameters;
    std::vector<std::atomic<float>*> parameterValues;
    std::vector<Program> programs;
    int32_t currentProgram = 0;
    double hostSampleRate = 44100.0;
    int32_t hostBlockSize = 128;
    bool prepared = false;
    // The rate the effect's last prepare settled on (after its own checks); 0 before the first.
    float preparedRate = 0.0f;
    std::atomic<bool> resetRequested{false};

private:
    // Beside resetRequested, where it takes no room of its own.
    std::atomic<bool> bypassed{false};

public:
    std::vector<uint8_t> chunkBuffer;
    MidiEventRecord midiQueue[kMidiQueueCapacity];
    int32_t midiQueueCount = 0;

private:
    void storeNormalized(int32_t index, float normalized);
};

// How long the state chunk starting at `bytes` is, as far as its first `available` bytes tell:
// its whole length once they reach it, else more than `available`; 0 when they start no chunk.
// For readers that take a chunk from a stream and must stop at its end.
size_t stateChunkExtent(const uint8_t* bytes, size_t available);

// Whether the `size` bytes at `bytes` start a chunk and hold all of its entries, which
// setStateChunk then reads to their end; a reader that must refuse a cut chunk whole asks first.
bool stateChunkHoldsEntries(const uint8_t* bytes, size_t size);

}  // namespace vok
