#include <algorithm>
#include <cmath>

#include "framework/Plugin.h"
#include "framework/ScopedFlushToZero.h"

namespace vok {

namespace {

// Stable in-place insertion sort by frame offset: events at the same frame
// keep their arrival order.
void sortByFrame(MidiEventRecord* events, int32_t count) {
    for (int32_t i = 1; i < count; ++i) {
        const MidiEventRecord event = events[i];
        int32_t j = i;
        while (j > 0 && events[j - 1].deltaFrames > event.deltaFrames) {
            events[j] = events[j - 1];
            --j;
        }
        events[j] = event;
    }
}

void readTransport(const TransportInfo& transport, ProcessContext& context) {
    context.hasTimeInfo = true;
    context.transportPlaying = transport.playing;
    context.transportRecording = transport.recording;
    context.cycleActive = transport.cycleActive;
    context.tempoValid = transport.tempoValid;
    // A position that is not a finite number is no position; it must never
    // reach a conversion to an integer further down.
    context.ppqPosValid = transport.ppqPosValid && std::isfinite(transport.ppqPos);
    if (context.tempoValid) context.tempo = transport.tempo;
    if (context.ppqPosValid) context.ppqPos = transport.ppqPos;
    if (transport.barsValid) context.barStartPos = transport.barStartPos;
    if (transport.cyclePosValid) {
        context.cycleStartPos = transport.cycleStartPos;
        context.cycleEndPos = transport.cycleEndPos;
    }
    context.samplePos = transport.samplePos;
    if (transport.timeSigValid) {
        context.timeSigNumerator = transport.timeSigNumerator;
        context.timeSigDenominator = transport.timeSigDenominator;
    }
}

bool isInputBuffer(const float* buffer, float* const* inputs, int32_t numInputs) {
    if (inputs == nullptr) return false;
    for (int32_t j = 0; j < numInputs; ++j) {
        if (inputs[j] == buffer) return true;
    }
    return false;
}

}  // namespace

void Plugin::processBlock(float** inputs, float** outputs, int32_t sampleFrames,
                          const TransportInfo* transport) {
    ScopedFlushToZero flushToZero;

    if (!prepared) {
        prepare(hostSampleRate, hostBlockSize > 0 ? hostBlockSize : sampleFrames);
        prepared = true;
    }
    if (resetRequested.exchange(false, std::memory_order_acq_rel)) reset();
    if (sampleFrames > hostBlockSize) hostBlockSize = sampleFrames;

    if (midiQueueCount >= 2) sortByFrame(midiQueue, midiQueueCount);
    for (int32_t i = 0; i < midiQueueCount; ++i) {
        if (midiQueue[i].deltaFrames >= sampleFrames) midiQueue[i].deltaFrames = sampleFrames - 1;
    }

    ProcessContext context;
    context.inputs = inputs;
    context.outputs = outputs;
    context.numInputs = descriptor.numInputs;
    context.numOutputs = descriptor.numOutputs;
    context.sampleFrames = sampleFrames;
    context.events = midiQueue;
    context.numEvents = midiQueueCount;
    context.hostSampleRate = hostSampleRate;

    if (transport != nullptr) readTransport(*transport, context);

    // Buffers shared with an input are processed in place and keep their samples.
    if (outputs != nullptr) {
        for (int32_t i = 0; i < descriptor.numOutputs; ++i) {
            float* output = outputs[i];
            if (output != nullptr && !isInputBuffer(output, inputs, descriptor.numInputs)) {
                std::fill(output, output + sampleFrames, 0.0f);
            }
        }
    }

    process(context);

    // The events belonged to this block, whether the effect looked at them or not.
    midiQueueCount = 0;
}

}  // namespace vok
