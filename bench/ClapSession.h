// A session over a CLAP library, loaded through clap_entry as a host loads it: the plug-in from
// its factory, activated for the block size, and each block told the transport where it stands
// (playing at the bench tempo). Settings arrive as the host sends them: parameter events in
// plain values through flush, or a factory program through preset-load.
#pragma once

#include <dlfcn.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "BenchSession.h"
#include "clap/clap.h"

namespace bench {

// Drives one plug-in instance through CLAP's C structs. The constructor takes it from library to
// processing state, and the destructor walks the same steps back. The base class calls locate
// before each timed processAudio; the two share the transport event, which locate updates and the
// process call points to. Settings bypass the audio call and go straight to the plug-in's
// extensions.
class ClapSession : public Session {
public:
    ClapSession(const std::string& library, double sampleRate, int blockFrames)
        : Session(sampleRate, blockFrames), handle(dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        if (handle == nullptr) throw std::runtime_error("cannot load " + library);
        entry = static_cast<const clap_plugin_entry_t*>(dlsym(handle, "clap_entry"));
        if (entry == nullptr || !entry->init(library.c_str())) {
            throw std::runtime_error(library + " has no usable clap_entry");
        }
        const auto* factory =
            static_cast<const clap_plugin_factory_t*>(entry->get_factory("clap.plugin-factory"));
        const clap_plugin_descriptor_t* d = factory->get_plugin_descriptor(factory, 0);
        plugin = factory->create_plugin(factory, &host, d->id);
        // The checks run left to right: activate is reached only after init succeeded. Blocks may
        // hold 1 to block frames.
        if (plugin == nullptr || !plugin->init(plugin) ||
            !plugin->activate(plugin, rate, 1, static_cast<uint32_t>(block))) {
            throw std::runtime_error(library + ": the plug-in did not start");
        }
        plugin->start_processing(plugin);
        // The transport is built once; afterwards only its position changes. The flags vouch for
        // tempo and beats alone, so the plug-in must not read a position in seconds.
        transport.header = {sizeof transport, 0, 0, CLAP_EVENT_TRANSPORT, 0};
        transport.flags =
            CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_IS_PLAYING;
        transport.tempo = kTempo;
    }

    // Undoes the constructor in reverse. The entry's deinit is code of the library, so it must run
    // before dlclose.
    ~ClapSession() override {
        plugin->stop_processing(plugin);
        plugin->deactivate(plugin);
        plugin->destroy(plugin);
        entry->deinit();
        dlclose(handle);
    }

    // Plain values, as a host's automation sends them.
    void set(std::vector<std::pair<clap_id, double>> values) {
        Events events;
        for (const auto& [id, value] : values) {
            clap_event_param_value_t e = {};
            e.header = {sizeof e, 0, 0, CLAP_EVENT_PARAM_VALUE, 0};
            e.param_id = id;
            e.note_id = -1;
            e.value = value;
            // The list is complete before flush sees it, so pointers handed out by get stay valid
            // during the call.
            events.list.push_back(e);
        }
        const auto* params =
            static_cast<const clap_plugin_params_t*>(plugin->get_extension(plugin, "clap.params"));
        params->flush(plugin, &events.record, nullptr);
    }

    void loadProgram(int program) {
        const auto* presets = static_cast<const clap_plugin_preset_load_t*>(
            plugin->get_extension(plugin, "clap.preset-load/2"));
        // The load key is the program number in decimal, so program 3 is sent as "3".
        presets->from_location(plugin, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr,
                               std::to_string(program).c_str());
    }

protected:
    void locate(double blockFrame) override {
        // Seconds become beats, then CLAP's fixed-point beat time. Frame 24000 at 48 kHz is 0.5 s,
        // which is one beat at 120 BPM, or exactly one CLAP_BEATTIME_FACTOR.
        transport.song_pos_beats = static_cast<clap_beattime>(
            std::llround(blockFrame / rate * kTempo / 60.0 * CLAP_BEATTIME_FACTOR));
    }
    void processAudio() override {
        float* in[2] = {inL.data(), inR.data()};
        float* out[2] = {outL.data(), outR.data()};
        clap_audio_buffer_t input = {in, nullptr, 2, 0, 0};
        clap_audio_buffer_t output = {out, nullptr, 2, 0, 0};
        // The -1 says that no steady time is available. Each block gets the empty event list, as
        // parameter changes travel through flush.
        const clap_process_t process = {-1, static_cast<uint32_t>(block), &transport, &input,
                                        &output, 1, 1, &none.record, nullptr};
        plugin->process(plugin, &process);
    }

private:
    struct Events {
        std::vector<clap_event_param_value_t> list;
        // The record points back to its own Events, so an Events must not be copied or moved.
        clap_input_events_t record = {this, count, get};
        static uint32_t count(const clap_input_events_t* l) {
            return static_cast<uint32_t>(static_cast<const Events*>(l->ctx)->list.size());
        }
        static const clap_event_header_t* get(const clap_input_events_t* l, uint32_t i) {
            return &static_cast<const Events*>(l->ctx)->list.at(i).header;
        }
    };
    // The host offers no extensions and ignores the plug-in's requests for a restart, processing
    // or a callback.
    static const void* noExtension(const clap_host_t*, const char*) { return nullptr; }
    static void nothing(const clap_host_t*) {}

    void* handle;
    const clap_plugin_entry_t* entry = nullptr;
    const clap_plugin_t* plugin = nullptr;
    const clap_host_t host = {{1, 2, 10}, nullptr, "process_bench", "", "", "1",
                              noExtension, nothing, nothing, nothing};
    clap_event_transport_t transport = {};
    Events none;
};

}  // namespace bench
