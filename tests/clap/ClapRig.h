// The CLAP build driven in-process through clap_entry as a host drives it, with a host that
// records what the plug-in asks of it, event lists built from plain records and streams that
// move at most a given number of bytes per call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "clap/clap.h"

namespace vok::test {

// A host offering clap.params (its rescan calls counted) and, if asked, clap.preset-load.
struct RecordingHost {
    RecordingHost();
    clap_host_t host;
    clap_host_params_t params;
    clap_host_preset_load_t presetLoad;
    bool offersExtensions = true;
    int rescans = 0;
    int loadedPresets = 0;
    int presetErrors = 0;
    // Host calls made while the plug-in processes: none is allowed there.
    int callsWhileProcessing = 0;
    bool processing = false;
};

// Events in time order, each copied as given (its header's size decides what the plug-in reads).
class EventList {
public:
    EventList();
    EventList(const EventList&) = delete;
    EventList& operator=(const EventList&) = delete;
    void add(const void* event, size_t size);
    void clear() { events.clear(); }
    const clap_input_events_t* list() const { return &record; }

private:
    static uint32_t count(const clap_input_events_t* list);
    static const clap_event_header_t* get(const clap_input_events_t* list, uint32_t index);
    std::vector<std::vector<uint64_t>> events;  // 8-aligned storage
    clap_input_events_t record;
};

clap_event_param_value_t paramValue(uint32_t time, clap_id id, double value);
// Playing at `bpm` from `beat`, with tempo and beats timeline.
clap_event_transport_t playingTransport(uint32_t time, double bpm, double beat);

class ClapRig {
public:
    explicit ClapRig(RecordingHost& host);
    ~ClapRig();
    ClapRig(const ClapRig&) = delete;
    ClapRig& operator=(const ClapRig&) = delete;

    template <typename Extension>
    const Extension* extension(const char* id) const {
        return static_cast<const Extension*>(plugin->get_extension(plugin, id));
    }
    bool activate(double sampleRate, uint32_t minFrames, uint32_t maxFrames);
    int32_t process(float** inputs, float** outputs, uint32_t frames,
                    const clap_event_transport_t* transport, const EventList& events);
    double value(clap_id id) const;
    bool loadProgram(int32_t program);
    // The state written in pieces of at most `piece` bytes; empty when save fails.
    std::vector<uint8_t> save(size_t piece = SIZE_MAX) const;
    // Reads `bytes` in pieces of at most `piece` bytes.
    bool load(const std::vector<uint8_t>& bytes, size_t piece = SIZE_MAX) const;

    RecordingHost& host;
    const clap_plugin_t* plugin;

private:
    bool active = false;
};

const clap_plugin_entry_t& entry();

// The CLAP state of a VST 2.4 chunk with the bypass switch `on`: the chunk, then its record.
std::vector<uint8_t> withSwitch(std::vector<uint8_t> chunk, bool on);

}  // namespace vok::test
