#include <algorithm>
#include <cmath>

#include "vst3/Effect.h"
#include "vst3/HostTime.h"
#include "vst3/Identity.h"

namespace vok::vst3 {

namespace {

// The bus's 32-bit channels when it has at least two of them, all there; null otherwise.
float* const* stereoChannels(const AudioBusBuffers* buses, int32_t count) {
    if (buses == nullptr || count < 1 || buses[0].numChannels < 2) return nullptr;
    float* const* channels = buses[0].channelBuffers32;
    if (channels == nullptr || channels[0] == nullptr || channels[1] == nullptr) return nullptr;
    return channels;
}

// Silence on every output channel the host handed over.
void silenceOutputs(ProcessData& data, int32_t from, int32_t to) {
    if (data.outputs == nullptr) return;
    for (int32_t b = 0; b < data.numOutputs; ++b) {
        AudioBusBuffers& bus = data.outputs[b];
        if (bus.channelBuffers32 == nullptr) continue;
        for (int32_t c = 0; c < bus.numChannels; ++c) {
            float* channel = bus.channelBuffers32[c];
            if (channel != nullptr) std::fill(channel + from, channel + to, 0.0f);
        }
    }
}

}  // namespace

tresult Effect::process(ProcessData& data) {
    if (data.symbolicSampleSize != kSample32) return kInvalidArgument;
    const int32_t frames = data.numSamples > 0 ? data.numSamples : 0;
    const bool running = active.load(std::memory_order_acquire);
    try {
        TransportInfo transport;
        const bool told = data.processContext != nullptr;
        if (told) readProcessContext(*data.processContext, transport);

        cursor.begin(data.inputParameterChanges, frames);
        int32_t done = 0;
        while (cursor.pending()) {
            const int32_t at = cursor.nextOffset();
            if (at > done) {
                if (running) render(data, done, at, told ? &transport : nullptr);
                done = at;
            }
            applyChanges(cursor, at, data.outputParameterChanges);
        }
        if (frames > done && running) render(data, done, frames, told ? &transport : nullptr);
        if (!running) silenceOutputs(data, 0, frames);
    } catch (...) {
        // A failed block is silent, as in the other formats; a prepare that failed left the
        // instance unprepared, so the next block tries again.
        silenceOutputs(data, 0, frames);
    }
    if (data.outputs != nullptr) {
        for (int32_t b = 0; b < data.numOutputs; ++b) data.outputs[b].silenceFlags = 0;
    }
    return kResultOk;
}

void Effect::render(ProcessData& data, int32_t from, int32_t to, const TransportInfo* transport) {
    float* const* out = stereoChannels(data.outputs, data.numOutputs);
    if (out == nullptr) {
        silenceOutputs(data, from, to);
        return;
    }
    float* outputs[2] = {out[0] + from, out[1] + from};
    float* const* in = stereoChannels(data.inputs, data.numInputs);
    float* inputs[2] = {outputs[0], outputs[1]};
    if (in != nullptr) {
        inputs[0] = in[0] + from;
        inputs[1] = in[1] + from;
    } else {
        // Without an input the echoes ring on over silence, processed in place.
        std::fill(outputs[0], outputs[0] + (to - from), 0.0f);
        std::fill(outputs[1], outputs[1] + (to - from), 0.0f);
    }
    if (transport == nullptr || from == 0) {
        plugin->processBlock(inputs, outputs, to - from, transport);
    } else {
        // The transport the block began with, moved on to where this part begins.
        TransportInfo here = *transport;
        if (here.playing) rollTransport(here, from, plugin->hostSampleRate);
        plugin->processBlock(inputs, outputs, to - from, &here);
    }
}

void Effect::applyChanges(ChangeCursor& changes, int32_t offset, IParameterChanges* output) {
    const int32_t count = plugin->parameterCount();
    std::fill(pendingValues.get(), pendingValues.get() + count, NAN);
    double program = NAN;
    double bypass = NAN;
    changes.take(offset, [&](ParamID id, double value) {
        const int32_t index = parameterIndex(id);
        if (index >= 0) {
            pendingValues[index] = value;
        } else if (id == kProgramParamId) {
            program = value;
        } else if (id == kBypassParamId) {
            bypass = value;
        }
    });
    if (!std::isnan(bypass)) plugin->setBypassed(bypass >= 0.5);
    if (!std::isnan(program)) plugin->setProgram(programFromNormalized(program));
    // NaN, which marks no change, would be refused by the framework anyway.
    for (int32_t i = 0; i < count; ++i) {
        if (!std::isnan(pendingValues[i])) {
            plugin->setParameterNormalized(i, static_cast<float>(pendingValues[i]));
        }
    }
    if (std::isnan(program) || output == nullptr) return;
    // The host learns the values the program left as the processor's own changes: calling the
    // component handler here would deadlock Ardour 7.3, which holds its process lock.
    for (int32_t i = 0; i < count; ++i) {
        int32_t queueIndex = 0;
        int32_t pointIndex = 0;
        const ParamID id = static_cast<ParamID>(i);
        IParamValueQueue* queue = output->addParameterData(id, queueIndex);
        if (queue != nullptr) queue->addPoint(offset, plugin->getParameterNormalized(i), pointIndex);
    }
}

}  // namespace vok::vst3
