#include <algorithm>
#include <cmath>

#include "framework/Plugin.h"
#include "framework/ScopedFlushToZero.h"
#include "host/vst24.h"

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

void readTimeInfo(const VstTimeInfo& info, ProcessContext& context) {
    const int32_t flags = info.flags;
    context.hasTimeInfo = true;
    context.transportPlaying = (flags & kVstTransportPlaying) != 0;
    context.transportRecording = (flags & kVstTransportRecording) != 0;
    context.cycleActive = (flags & kVstTransportCycleActive) != 0;
    context.tempoValid = (flags & kVstTempoValid) != 0;
    // A position that is not a finite number is no position; it must never
    // reach a conversion to an integer further down.
    context.ppqPosValid = (flags & kVstPpqPosValid) != 0 && std::isfinite(info.ppqPos);
    if (context.tempoValid) context.tempo = info.tempo;
    if (context.ppqPosValid) context.ppqPos = info.ppqPos;
    if ((flags & kVstBarsValid) != 0) context.barStartPos = info.barStartPos;
    if ((flags & kVstCyclePosValid) != 0) {
        context.cycleStartPos = info.cycleStartPos;
        context.cycleEndPos = info.cycleEndPos;
    }
    context.samplePos = info.samplePos;
    if ((flags & kVstTimeSigValid) != 0) {
        context.timeSigNumerator = info.timeSigNumerator;
        context.timeSigDenominator = info.timeSigDenominator;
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

void Plugin::processBlock(float** inputs, float** outputs, int32_t sampleFrames) {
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

    if (hostCallback != nullptr && effect != nullptr) {
        const intptr_t answer =
            hostCallback(effect, audioMasterGetTime, 0, kTimeInfoRequestMask, nullptr, 0.0f);
        if (answer != 0) readTimeInfo(*reinterpret_cast<const VstTimeInfo*>(answer), context);
    }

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
