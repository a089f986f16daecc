/*
 * Connects the host's buffers to the plug-in and runs it block by block. Each run applies the
 * control ports once, then walks the time events, processing the frames before an event with the
 * old position and the frames after it with the new one. processFrames is the one path to the
 * plug-in and also moves the clock, so audio and transport advance by the same frames.
 */
#include "lv2/Instance.h"

#include <algorithm>
#include <cstring>

#include <lv2/urid/urid.h>

#include "lv2/PortLayout.h"

namespace vok::lv2 {

namespace {

// A power of two that fits a signed 32-bit count; a run of 4294967295 frames is split into four
// pieces.
constexpr uint32_t kLongestBlock = 1u << 30;

// The feature list ends with a null pointer. Without a map the clock stays unmapped, and run then
// processes the block uncut with no transport.
const LV2_URID_Map* findUridMap(const LV2_Feature* const* features) {
    if (features == nullptr) return nullptr;
    for (const LV2_Feature* const* f = features; *f != nullptr; ++f) {
        if ((*f)->URI != nullptr && std::strcmp((*f)->URI, LV2_URID__map) == 0) {
            return static_cast<const LV2_URID_Map*>((*f)->data);
        }
    }
    return nullptr;
}

}  // namespace

Instance::Instance(std::unique_ptr<Plugin> constructed, double sampleRate,
                   const LV2_Feature* const* features)
    : plugin(std::move(constructed)) {
    clock.mapUris(findUridMap(features));
    // The rate has to be in place before resume, which prepares the plug-in for it.
    plugin->hostSampleRate = sampleRate;
    plugin->resume();
}

void Instance::connect(uint32_t port, void* buffer) {
    if (port < kFirstControlPort + kControlPortCount) {
        controls.connect(port - kFirstControlPort, static_cast<const float*>(buffer));
    } else if (port == kAudioInLeft || port == kAudioInRight) {
        inputs[port - kAudioInLeft] = static_cast<const float*>(buffer);
    } else if (port == kAudioOutLeft || port == kAudioOutRight) {
        outputs[port - kAudioOutLeft] = static_cast<float*>(buffer);
    } else if (port == kTimePort) {
        timeEvents = static_cast<const LV2_Atom_Sequence*>(buffer);
    } else if (port == kEnabledPort) {
        controls.connectEnabled(static_cast<const float*>(buffer));
    }
}

void Instance::activate() {
    // The first block after activation starts from silence with the values its run finds in
    // the control ports, as a VST host's first block after a program change does.
    controls.forget();
    plugin->resetRequested.store(true, std::memory_order_release);
}

void Instance::run(uint32_t frames) {
    try {
        controls.apply(*plugin);
        if (timeEvents != nullptr && clock.canRead()) {
            readTimeEvents(frames);
        } else {
            processFrames(0, frames);
        }
    } catch (...) {
        // A failed block is silent, as in the VST build.
        for (float* output : outputs) {
            // Clears the whole run, including pieces that were already processed before the
            // exception.
            if (output != nullptr) std::fill(output, output + frames, 0.0f);
        }
    }
}

// A position takes effect at its own frame: the block is cut there.
void Instance::readTimeEvents(uint32_t frames) {
    const uint32_t size = timeEvents->atom.size;
    // Too short to hold even the sequence body, so there are no events to read and the subtraction
    // below would wrap.
    if (size < sizeof(LV2_Atom_Sequence_Body)) {
        processFrames(0, frames);
        return;
    }
    const auto* at = reinterpret_cast<const uint8_t*>(&timeEvents->body + 1);
    uint32_t remaining = size - static_cast<uint32_t>(sizeof(LV2_Atom_Sequence_Body));
    uint32_t done = 0;
    while (remaining >= sizeof(LV2_Atom_Event)) {
        const auto* event = reinterpret_cast<const LV2_Atom_Event*>(at);
        // The loop condition guarantees room for the time stamp and an atom header, so neither
        // this subtraction nor the next can wrap.
        const uint32_t atomRoom = remaining - static_cast<uint32_t>(sizeof(event->time));
        if (event->body.size > atomRoom - sizeof(LV2_Atom)) break;
        const int64_t stamp = event->time.frames;
        // Keeps the cut between done and frames, so time never runs backwards: with done 64 and
        // frames 256, stamp 32 gives 64 and stamp 300 gives 256. The 64-bit comparison also
        // handles negative stamps.
        const uint32_t frame =
            stamp <= done ? done : (stamp >= frames ? frames : static_cast<uint32_t>(stamp));
        // Must run before clock.read, since these frames still belong to the old position. Events
        // on the same frame give a length of 0, which processes nothing.
        processFrames(done, frame - done);
        done = frame;
        clock.read(event->body, atomRoom);
        const uint32_t used = static_cast<uint32_t>(sizeof(event->time)) +
                              lv2_atom_pad_size(sizeof(LV2_Atom) + event->body.size);
        // The last event may end without its padding; stopping here keeps remaining from wrapping.
        if (used >= remaining) break;
        at += used;
        remaining -= used;
    }
    // Covers the frames after the last event, or the whole block if there was none.
    processFrames(done, frames - done);
}

void Instance::processFrames(uint32_t offset, uint32_t frames) {
    const bool connected = inputs[0] != nullptr && inputs[1] != nullptr &&
                           outputs[0] != nullptr && outputs[1] != nullptr;
    while (frames > 0) {
        // The framework counts frames in 32 bits with a sign; LV2 hosts count without one.
        const uint32_t n = std::min(frames, kLongestBlock);
        if (connected) {
            float* in[2] = {const_cast<float*>(inputs[0]) + offset,
                            const_cast<float*>(inputs[1]) + offset};
            float* out[2] = {outputs[0] + offset, outputs[1] + offset};
            TransportInfo transport;
            // Asked before advance, so the position handed over is that of the piece's first
            // frame.
            const bool told = clock.transport(transport);
            plugin->processBlock(in, out, static_cast<int32_t>(n), told ? &transport : nullptr);
        } else {
            // A host that has not connected every audio port yet hears silence where it can.
            for (float* output : outputs) {
                if (output != nullptr) std::fill(output + offset, output + offset + n, 0.0f);
            }
        }
        // Runs even when ports are unconnected, so the clock keeps time through the silence. The
        // next piece then starts at the moved position.
        clock.advance(n, plugin->hostSampleRate);
        offset += n;
        frames -= n;
    }
}

}  // namespace vok::lv2
