/*
 * Turns a host's audio block into one or more calls of the effect's processBlock. activate sizes
 * the buffer of silence and records the longest block; process, which answers with an error before
 * that, checks the buffers, then walks the event list and cuts the block where parameter and
 * transport events fall. run reads the channel pointers and transport that process leaves in the
 * members, so it has meaning only within process. Parameter events that come without audio go
 * through flush.
 */
#include "clap/Instance.h"

#include <algorithm>
#include <cmath>

#include "clap/Parameters.h"
#include "clap/Transport.h"

namespace vok::clap {

namespace {

// The framework counts frames in 32 bits with a sign; CLAP promises no more than that either.
constexpr uint32_t kLongestBlock = 0x7FFFFFFFu;

const void* hostExtension(const clap_host_t* host, const char* id) {
    if (host == nullptr || host->get_extension == nullptr) return nullptr;
    return host->get_extension(host, id);
}

// The event at `index`, or null when the list holds none there.
const clap_event_header_t* eventAt(const clap_input_events_t* events, uint32_t index) {
    // events itself needs no check: eventCount answers 0 for a null list, so the loops do not get
    // here with one.
    return events->get == nullptr ? nullptr : events->get(events, index);
}

uint32_t eventCount(const clap_input_events_t* events) {
    return events == nullptr || events->size == nullptr ? 0 : events->size(events);
}

// The size is compared before the callers cast the header to the larger event struct, so a short
// event is passed over rather than read past its end.
bool isCore(const clap_event_header_t* event, uint16_t type, uint32_t size) {
    return event != nullptr && event->space_id == CLAP_CORE_EVENT_SPACE_ID &&
           event->type == type && event->size >= size;
}

// Two channel pointers of the main port, or false.
bool channelsOf(const clap_audio_buffer_t* buffers, uint32_t count, float** channels) {
    // channels is written only once both pointers are known to be there; channels beyond the
    // second are ignored.
    if (buffers == nullptr || count == 0) return false;
    const clap_audio_buffer_t& main = buffers[0];
    if (main.data32 == nullptr || main.channel_count < 2) return false;
    if (main.data32[0] == nullptr || main.data32[1] == nullptr) return false;
    channels[0] = main.data32[0];
    channels[1] = main.data32[1];
    return true;
}

}  // namespace

Instance::Instance(const clap_host_t* host, std::unique_ptr<Plugin> plugin)
    : record(), host(host), effect(std::move(plugin)) {}

// Done here and not in the constructor because CLAP forbids asking the host for extensions before
// init.
void Instance::init() {
    hostParams = static_cast<const clap_host_params_t*>(hostExtension(host, kParamsId));
    hostPresetLoad = static_cast<const clap_host_preset_load_t*>(hostExtension(host, kPresetLoadId));
    // A host may know the extension by its draft ID only.
    if (hostPresetLoad == nullptr) {
        hostPresetLoad =
            static_cast<const clap_host_preset_load_t*>(hostExtension(host, kPresetLoadDraftId));
    }
}

bool Instance::activate(double sampleRate, uint32_t minFrames, uint32_t longestBlock) {
    // Written as a negated comparison so that NaN fails too; infinity needs the second test.
    if (!(sampleRate > 0.0) || !std::isfinite(sampleRate)) return false;
    if (longestBlock == 0 || longestBlock > kLongestBlock || minFrames > longestBlock) return false;
    // Everything the audio side needs is allocated here.
    silence.assign(longestBlock, 0.0f);
    effect->hostSampleRate = sampleRate;
    effect->hostBlockSize = static_cast<int32_t>(longestBlock);
    effect->prepared = false;
    effect->resume();
    maxFrames = longestBlock;
    // Set last: if an allocation above throws on a first activation, process keeps answering with
    // an error.
    active = true;
    return true;
}

void Instance::valuesChanged() {
    if (hostParams != nullptr && hostParams->rescan != nullptr) {
        hostParams->rescan(host, CLAP_PARAM_RESCAN_VALUES);
    }
}

void Instance::flush(const clap_input_events_t* events) {
    const uint32_t count = eventCount(events);
    for (uint32_t i = 0; i < count; ++i) {
        const clap_event_header_t* event = eventAt(events, i);
        if (isCore(event, CLAP_EVENT_PARAM_VALUE, sizeof(clap_event_param_value_t))) {
            applyParameterEvent(*effect, *reinterpret_cast<const clap_event_param_value_t*>(event));
        }
    }
}

int32_t Instance::process(const clap_process_t& block) {
    const uint32_t frames = block.frames_count;
    if (!active || frames > maxFrames) return CLAP_PROCESS_ERROR;
    // A block of no frames has only its events to tell.
    if (frames == 0) {
        flush(block.in_events);
        return CLAP_PROCESS_CONTINUE;
    }
    if (!channelsOf(block.audio_outputs, block.audio_outputs_count, outputs)) {
        return CLAP_PROCESS_ERROR;
    }
    // Missing or mono inputs are replaced by silence, whereas missing outputs end the call before
    // any event is applied.
    silentInputs = !channelsOf(block.audio_inputs, block.audio_inputs_count, inputs);
    if (silentInputs) inputs[0] = inputs[1] = silence.data();
    transportTold = block.transport != nullptr;
    if (transportTold) transport = readTransport(*block.transport, effect->hostSampleRate);

    // Each event takes effect at its own frame: the block is cut there. A time beyond the block
    // means its last frame, one before the frames done means now.
    uint32_t done = 0;
    const uint32_t count = eventCount(block.in_events);
    for (uint32_t i = 0; i < count; ++i) {
        const clap_event_header_t* event = eventAt(block.in_events, i);
        const bool value = isCore(event, CLAP_EVENT_PARAM_VALUE, sizeof(clap_event_param_value_t));
        const bool time = isCore(event, CLAP_EVENT_TRANSPORT, sizeof(clap_event_transport_t));
        if (!value && !time) continue;
        // With 512 frames and events at 100, 100 and 900, the parts are frames 0 to 99, 100 to 510
        // and 511 alone; the second event at 100 cuts nothing.
        const uint32_t at = std::max(done, std::min(event->time, frames - 1));
        if (at > done) {
            run(done, at - done);
            // The transport that the block began with stands where the next part begins.
            if (transportTold && transport.playing) {
                rollTransport(transport, at - done, effect->hostSampleRate);
            }
            done = at;
        }
        if (value) {
            applyParameterEvent(*effect, *reinterpret_cast<const clap_event_param_value_t*>(event));
        } else {
            // From here the event's transport replaces the block's, also where the block came with
            // none.
            transport = readTransport(*reinterpret_cast<const clap_event_transport_t*>(event),
                                      effect->hostSampleRate);
            transportTold = true;
        }
    }
    // done is at most frames - 1, so at least one frame is left for run.
    run(done, frames - done);
    return CLAP_PROCESS_CONTINUE;
}

void Instance::run(uint32_t offset, uint32_t frames) {
    const uint32_t inputOffset = silentInputs ? 0 : offset;
    float* in[2] = {inputs[0] + inputOffset, inputs[1] + inputOffset};
    float* out[2] = {outputs[0] + offset, outputs[1] + offset};
    effect->processBlock(in, out, static_cast<int32_t>(frames),
                         transportTold ? &transport : nullptr);
}

}  // namespace vok::clap
