// The CLAP 1.2 binary interface as this plug-in speaks it: records, identifiers and constants,
// declared here from the published facts so that no SDK header is needed. Layouts are pinned
// by static_asserts on every target: 32-bit ARM (ILP32, where 64-bit fields are 8-aligned too)
// and the 64-bit targets.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// These aliases only document a meaning: beat time and second time are both int64_t to the
// compiler, so mixing them up compiles without an error.
typedef uint32_t clap_id;
typedef int64_t clap_beattime;
typedef int64_t clap_sectime;
typedef uint64_t clap_timestamp;

// Stands for "no id", for instance in the in_place_pair of a port without a partner, so no port or
// parameter may take it as its own.
constexpr clap_id CLAP_INVALID_ID = 0xFFFFFFFFu;
// Both sizes include the terminating null and are part of the binary layout: the arrays sit inside
// the port and parameter records, so another size would move every field after them.
constexpr uint32_t CLAP_NAME_SIZE = 256;
constexpr uint32_t CLAP_PATH_SIZE = 1024;
// 2^31, which makes the time types fixed point with 31 fractional bits: one beat or one second is
// 2147483648. Being a double, it also makes a division by it a floating-point one.
constexpr double CLAP_BEATTIME_FACTOR = 2147483648.0;
constexpr double CLAP_SECTIME_FACTOR = 2147483648.0;

// Twelve bytes with 4-byte alignment. Where it leads a record of pointers, the first pointer
// follows at 12 on 32-bit ARM, but at 16 on the 64-bit targets after four bytes of padding.
struct clap_version_t {
    uint32_t major;
    uint32_t minor;
    uint32_t revision;
};

// The first record a host meets in the binary. It calls init before it asks for a factory and
// deinit when it has finished with everything obtained from here.
struct clap_plugin_entry_t {
    clap_version_t clap_version;
    bool (*init)(const char* plugin_path);
    void (*deinit)(void);
    // The result is untyped and the id alone decides what the host casts it to: kPluginFactoryId
    // must yield a clap_plugin_factory_t. The compiler can't catch a mismatch; an unknown id gets
    // null.
    const void* (*get_factory)(const char* factory_id);
};

// Holds pointers, not text, so the strings must outlive every use the host makes of the
// descriptor.
struct clap_plugin_descriptor_t {
    clap_version_t clap_version;
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manual_url;
    const char* support_url;
    const char* version;
    const char* description;
    // The list has no count and ends with a null pointer; without that entry a host would read on
    // past the array.
    const char* const* features;
};

// The host's side of the conversation. Each callback takes this same pointer as its first
// argument, so a plug-in has to keep the one it got in create_plugin.
struct clap_host_t {
    clap_version_t clap_version;
    void* host_data;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    const void* (*get_extension)(const clap_host_t* host, const char* extension_id);
    void (*request_restart)(const clap_host_t* host);
    void (*request_process)(const clap_host_t* host);
    void (*request_callback)(const clap_host_t* host);
};

// Declared ahead because the process callback below takes a pointer to it before its fields are
// defined.
struct clap_process_t;

// The callbacks are plain C function pointers without an object of their own; plugin_data is where
// an implementation hangs its instance and finds it again in each call. The order of the members
// is the interface, so none may be moved or inserted.
struct clap_plugin_t {
    const clap_plugin_descriptor_t* desc;
    void* plugin_data;
    bool (*init)(const clap_plugin_t* plugin);
    void (*destroy)(const clap_plugin_t* plugin);
    // Fixes the sample rate and the range of block lengths until deactivate, which makes this the
    // place to size buffers. Processing starts only after it has succeeded.
    bool (*activate)(const clap_plugin_t* plugin, double sample_rate, uint32_t min_frames_count,
                     uint32_t max_frames_count);
    void (*deactivate)(const clap_plugin_t* plugin);
    bool (*start_processing)(const clap_plugin_t* plugin);
    void (*stop_processing)(const clap_plugin_t* plugin);
    void (*reset)(const clap_plugin_t* plugin);
    // Returns one of the CLAP_PROCESS codes, not a bool, although its error code is 0 as well.
    int32_t (*process)(const clap_plugin_t* plugin, const clap_process_t* process);
    const void* (*get_extension)(const clap_plugin_t* plugin, const char* id);
    void (*on_main_thread)(const clap_plugin_t* plugin);
};

// The host lists descriptors with an index below the count, then creates by the id string found in
// one of them, not by the index.
struct clap_plugin_factory_t {
    uint32_t (*get_plugin_count)(const clap_plugin_factory_t* factory);
    const clap_plugin_descriptor_t* (*get_plugin_descriptor)(const clap_plugin_factory_t* factory,
                                                             uint32_t index);
    const clap_plugin_t* (*create_plugin)(const clap_plugin_factory_t* factory,
                                          const clap_host_t* host, const char* plugin_id);
};

// Events.
struct clap_event_header_t {
    // Counts the whole event, not only this header: a parameter value has 48 bytes on 32-bit ARM
    // and 56 on the 64-bit targets.
    uint32_t size;
    // The position in frames from the start of the current block.
    uint32_t time;
    // A type has meaning only within its space, so both must match before the header is cast to a
    // larger record: type 5 outside space 0 is not a parameter value.
    uint16_t space_id;
    uint16_t type;
    uint32_t flags;
};

constexpr uint16_t CLAP_CORE_EVENT_SPACE_ID = 0;
constexpr uint16_t CLAP_EVENT_PARAM_VALUE = 5;
constexpr uint16_t CLAP_EVENT_TRANSPORT = 9;

// The header has to stay the first member, since lists hand out header pointers that are cast to
// this record.
struct clap_event_param_value_t {
    clap_event_header_t header;
    clap_id param_id;
    // The pointer the plug-in gave in clap_param_info_t, for a faster lookup. A host may send null
    // instead, so param_id has to be enough to find the parameter.
    void* cookie;
    // Signed, like the port, channel and key below, because -1 means the event is not limited to
    // one of them.
    int32_t note_id;
    int16_t port_index;
    int16_t channel;
    int16_t key;
    double value;
};

// Bits 0 to 3 say which fields of the record carry a value, while bits 4 to 7 are facts in
// themselves. A playing host that knows only its tempo sends 1 + 16 = 17.
constexpr uint32_t CLAP_TRANSPORT_HAS_TEMPO = 1u << 0;
constexpr uint32_t CLAP_TRANSPORT_HAS_BEATS_TIMELINE = 1u << 1;
constexpr uint32_t CLAP_TRANSPORT_HAS_SECONDS_TIMELINE = 1u << 2;
constexpr uint32_t CLAP_TRANSPORT_HAS_TIME_SIGNATURE = 1u << 3;
constexpr uint32_t CLAP_TRANSPORT_IS_PLAYING = 1u << 4;
constexpr uint32_t CLAP_TRANSPORT_IS_RECORDING = 1u << 5;
constexpr uint32_t CLAP_TRANSPORT_IS_LOOP_ACTIVE = 1u << 6;
constexpr uint32_t CLAP_TRANSPORT_IS_WITHIN_PRE_ROLL = 1u << 7;

struct clap_event_transport_t {
    clap_event_header_t header;
    // The CLAP_TRANSPORT bits belong here and not in header.flags, which has the same type and
    // general event flags.
    uint32_t flags;
    clap_beattime song_pos_beats;
    clap_sectime song_pos_seconds;
    double tempo;
    double tempo_inc;
    clap_beattime loop_start_beats;
    clap_beattime loop_end_beats;
    clap_sectime loop_start_seconds;
    clap_sectime loop_end_seconds;
    clap_beattime bar_start;
    int32_t bar_number;
    uint16_t tsig_num;
    uint16_t tsig_denom;
};

// Read by index from 0 to size - 1, in order of time. The events belong to the host, so what is
// needed after the call must be copied.
struct clap_input_events_t {
    void* ctx;
    uint32_t (*size)(const clap_input_events_t* list);
    const clap_event_header_t* (*get)(const clap_input_events_t* list, uint32_t index);
};

struct clap_output_events_t {
    void* ctx;
    // False means that the event was not taken, for instance for want of room. Events have to be
    // pushed in order of time.
    bool (*try_push)(const clap_output_events_t* list, const clap_event_header_t* event);
};

// Processing.
struct clap_audio_buffer_t {
    // One pointer per channel, in either data32 or data64 according to the sample format in use;
    // the other may be null.
    float** data32;
    double** data64;
    uint32_t channel_count;
    uint32_t latency;
    // One bit per channel, the lowest for channel 0: a value of 3 says that the first two channels
    // hold a single value throughout. It is only a hint, and the samples must be there all the
    // same.
    uint64_t constant_mask;
};

struct clap_process_t {
    // Signed because -1 tells that the host has no steady clock.
    int64_t steady_time;
    uint32_t frames_count;
    // Null when the host runs without a transport, so it needs a check before readTransport, which
    // takes a reference.
    const clap_event_transport_t* transport;
    // The const covers the buffer records only. Samples are reached through a float** and stay
    // writable, and with in-place processing an input may share its memory with an output.
    const clap_audio_buffer_t* audio_inputs;
    clap_audio_buffer_t* audio_outputs;
    uint32_t audio_inputs_count;
    uint32_t audio_outputs_count;
    const clap_input_events_t* in_events;
    const clap_output_events_t* out_events;
};

constexpr int32_t CLAP_PROCESS_ERROR = 0;
constexpr int32_t CLAP_PROCESS_CONTINUE = 1;

// Audio ports.
constexpr uint32_t CLAP_AUDIO_PORT_IS_MAIN = 1;

struct clap_audio_port_info_t {
    clap_id id;
    // Stored in the record, so the text is copied into the host's memory and has to end within 256
    // bytes, null included.
    char name[CLAP_NAME_SIZE];
    uint32_t flags;
    uint32_t channel_count;
    // Unlike name this is only a pointer, so it needs a string that outlives the call, such as a
    // literal.
    const char* port_type;
    clap_id in_place_pair;
};

// Inputs and outputs are numbered separately: an index is valid below the count asked for with the
// same is_input.
struct clap_plugin_audio_ports_t {
    uint32_t (*count)(const clap_plugin_t* plugin, bool is_input);
    bool (*get)(const clap_plugin_t* plugin, uint32_t index, bool is_input,
                clap_audio_port_info_t* info);
};

// Parameters.
constexpr uint32_t CLAP_PARAM_IS_STEPPED = 1u << 0;
// Marks the parameter that a host may tie to its own bypass switch; it is a stepped one from 0 to
// 1.
constexpr uint32_t CLAP_PARAM_IS_BYPASS = 1u << 4;
constexpr uint32_t CLAP_PARAM_IS_AUTOMATABLE = 1u << 5;
// Used together with the stepped bit: an automatable list of choices has 1 + 32 + 65536 = 65569.
constexpr uint32_t CLAP_PARAM_IS_ENUM = 1u << 16;
// Has the same value as CLAP_PARAM_IS_STEPPED but belongs to another set, the flags of the host's
// rescan call.
constexpr uint32_t CLAP_PARAM_RESCAN_VALUES = 1u << 0;

struct clap_param_info_t {
    clap_id id;
    uint32_t flags;
    void* cookie;
    char name[CLAP_NAME_SIZE];
    char module[CLAP_PATH_SIZE];
    // The range is in the parameter's own units, not normalised to 0 to 1, and event values use
    // the same units.
    double min_value;
    double max_value;
    double default_value;
};

// Two numberings meet here: get_info takes an index below the count, the other calls take the id
// that get_info reported. They are interchangeable only if the plug-in makes them equal.
struct clap_plugin_params_t {
    uint32_t (*count)(const clap_plugin_t* plugin);
    bool (*get_info)(const clap_plugin_t* plugin, uint32_t param_index, clap_param_info_t* info);
    bool (*get_value)(const clap_plugin_t* plugin, clap_id param_id, double* out_value);
    // The capacity includes the terminating null, so at most out_buffer_capacity - 1 characters
    // fit.
    bool (*value_to_text)(const clap_plugin_t* plugin, clap_id param_id, double value,
                          char* out_buffer, uint32_t out_buffer_capacity);
    bool (*text_to_value)(const clap_plugin_t* plugin, clap_id param_id, const char* text,
                          double* out_value);
    // Carries parameter events outside process, with the same kind of lists, so that changes get
    // through while no audio is running.
    void (*flush)(const clap_plugin_t* plugin, const clap_input_events_t* in,
                  const clap_output_events_t* out);
};

// Found under the same kParamsId as the plug-in's table, but asked of the host. The two have
// different layouts, so it matters which side answered.
struct clap_host_params_t {
    void (*rescan)(const clap_host_t* host, uint32_t flags);
    void (*clear)(const clap_host_t* host, clap_id param_id, uint32_t flags);
    void (*request_flush)(const clap_host_t* host);
};

// State.
struct clap_ostream_t {
    void* ctx;
    // Returns the number of bytes taken, which may be fewer than size, or a negative value on
    // error; hence the loop in writeAll.
    int64_t (*write)(const clap_ostream_t* stream, const void* buffer, uint64_t size);
};

struct clap_istream_t {
    void* ctx;
    // Zero marks the end of the stream and a negative value an error. A short count is neither, so
    // loadState reads on until it gets zero.
    int64_t (*read)(const clap_istream_t* stream, void* buffer, uint64_t size);
};

struct clap_plugin_state_t {
    bool (*save)(const clap_plugin_t* plugin, const clap_ostream_t* stream);
    bool (*load)(const clap_plugin_t* plugin, const clap_istream_t* stream);
};

// Latency and tail.
struct clap_plugin_latency_t {
    // A number of frames, so the same delay in seconds gives another value at another sample rate.
    uint32_t (*get)(const clap_plugin_t* plugin);
};

struct clap_plugin_tail_t {
    uint32_t (*get)(const clap_plugin_t* plugin);
};

// Presets.
constexpr uint32_t CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN = 1;
constexpr uint32_t CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT = 1u << 0;

// The id means something only together with the plug-in format named in abi, since a preset may be
// meant for plug-ins of several formats.
struct clap_universal_plugin_id_t {
    const char* abi;
    const char* id;
};

// A 32-bit field stands before each pointer, so the 64-bit targets pad twice: 4 + 4 + 8 + 4 + 4 +
// 8 = 32 bytes against 16 on 32-bit ARM.
struct clap_preset_discovery_location_t {
    uint32_t flags;
    const char* name;
    uint32_t kind;
    const char* location;
};

struct clap_preset_discovery_filetype_t {
    const char* name;
    const char* description;
    const char* file_extension;
};

struct clap_preset_discovery_soundpack_t {
    uint32_t flags;
    const char* id;
    const char* name;
    const char* description;
    const char* homepage_url;
    const char* vendor;
    const char* image_path;
    clap_timestamp release_timestamp;
};

// Filled in by a sequence of calls: begin_preset opens a preset, and the calls after it describe
// that one until the next begin_preset.
struct clap_preset_discovery_metadata_receiver_t {
    void* receiver_data;
    void (*on_error)(const clap_preset_discovery_metadata_receiver_t* receiver, int32_t os_error,
                     const char* error_message);
    // The load_key is what a host later hands to from_location, so both must use the same
    // spelling. False asks the provider to stop.
    bool (*begin_preset)(const clap_preset_discovery_metadata_receiver_t* receiver,
                         const char* name, const char* load_key);
    void (*add_plugin_id)(const clap_preset_discovery_metadata_receiver_t* receiver,
                          const clap_universal_plugin_id_t* plugin_id);
    void (*set_soundpack_id)(const clap_preset_discovery_metadata_receiver_t* receiver,
                             const char* soundpack_id);
    void (*set_flags)(const clap_preset_discovery_metadata_receiver_t* receiver, uint32_t flags);
    void (*add_creator)(const clap_preset_discovery_metadata_receiver_t* receiver,
                        const char* creator);
    void (*set_description)(const clap_preset_discovery_metadata_receiver_t* receiver,
                            const char* description);
    void (*set_timestamps)(const clap_preset_discovery_metadata_receiver_t* receiver,
                           clap_timestamp creation_time, clap_timestamp modification_time);
    void (*add_feature)(const clap_preset_discovery_metadata_receiver_t* receiver,
                        const char* feature);
    void (*add_extra_info)(const clap_preset_discovery_metadata_receiver_t* receiver,
                           const char* key, const char* value);
};

// The host's half of discovery, passed to the factory's create. A provider makes its declarations
// through it during its own init, not earlier.
struct clap_preset_discovery_indexer_t {
    clap_version_t clap_version;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    void* indexer_data;
    bool (*declare_filetype)(const clap_preset_discovery_indexer_t* indexer,
                             const clap_preset_discovery_filetype_t* filetype);
    bool (*declare_location)(const clap_preset_discovery_indexer_t* indexer,
                             const clap_preset_discovery_location_t* location);
    bool (*declare_soundpack)(const clap_preset_discovery_indexer_t* indexer,
                              const clap_preset_discovery_soundpack_t* soundpack);
    const void* (*get_extension)(const clap_preset_discovery_indexer_t* indexer,
                                 const char* extension_id);
};

struct clap_preset_discovery_provider_descriptor_t {
    clap_version_t clap_version;
    const char* id;
    const char* name;
    const char* vendor;
};

// The order is create, init, any number of get_metadata calls, then destroy. As with
// clap_plugin_t, provider_data leads back to the implementation's object.
struct clap_preset_discovery_provider_t {
    const clap_preset_discovery_provider_descriptor_t* desc;
    void* provider_data;
    bool (*init)(const clap_preset_discovery_provider_t* provider);
    void (*destroy)(const clap_preset_discovery_provider_t* provider);
    bool (*get_metadata)(const clap_preset_discovery_provider_t* provider, uint32_t location_kind,
                         const char* location,
                         const clap_preset_discovery_metadata_receiver_t* metadata_receiver);
    const void* (*get_extension)(const clap_preset_discovery_provider_t* provider,
                                 const char* extension_id);
};

struct clap_preset_discovery_factory_t {
    uint32_t (*count)(const clap_preset_discovery_factory_t* factory);
    const clap_preset_discovery_provider_descriptor_t* (*get_descriptor)(
        const clap_preset_discovery_factory_t* factory, uint32_t index);
    const clap_preset_discovery_provider_t* (*create)(
        const clap_preset_discovery_factory_t* factory,
        const clap_preset_discovery_indexer_t* indexer, const char* provider_id);
};

// Takes the kind, location and key of a preset found through discovery, the same values that
// loadProgram expects after the plug-in.
struct clap_plugin_preset_load_t {
    bool (*from_location)(const clap_plugin_t* plugin, uint32_t location_kind,
                          const char* location, const char* load_key);
};

// The answer to from_location: the plug-in reports the preset as loaded or gives the reason for a
// failure, so the host can keep its display in step.
struct clap_host_preset_load_t {
    void (*on_error)(const clap_host_t* host, uint32_t location_kind, const char* location,
                     const char* load_key, int32_t os_error, const char* msg);
    void (*loaded)(const clap_host_t* host, uint32_t location_kind, const char* location,
                   const char* load_key);
};

}  // extern "C"

namespace vok::clap {

// The interface version this plug-in is built against.
constexpr clap_version_t kClapVersion = {1, 2, 10};

// Factory and extension identifiers, with their exact version suffixes. The preset ones have a
// stable identifier and the last draft's, which older hosts still ask for.
constexpr const char* kPluginFactoryId = "clap.plugin-factory";
// Identifiers are compared by their characters, not by address, as the host brings its own copy of
// the string.
constexpr const char* kPresetDiscoveryFactoryId = "clap.preset-discovery-factory/2";
constexpr const char* kPresetDiscoveryFactoryDraftId = "clap.preset-discovery-factory/draft-2";
constexpr const char* kAudioPortsId = "clap.audio-ports";
constexpr const char* kParamsId = "clap.params";
constexpr const char* kStateId = "clap.state";
constexpr const char* kLatencyId = "clap.latency";
constexpr const char* kTailId = "clap.tail";
constexpr const char* kPresetLoadId = "clap.preset-load/2";
// The draft part is placed differently here than in the factory's draft identifier, so neither can
// be built from the other by a common rule.
constexpr const char* kPresetLoadDraftId = "clap.preset-load.draft/2";

}  // namespace vok::clap

// Sizes and offsets: the first value of each pair holds on 32-bit ARM, the second on the 64-bit
// targets.
#define VOK_CLAP_LAYOUT(type, armhf, lp64) \
    static_assert(sizeof(void*) == 4 ? sizeof(type) == (armhf) : sizeof(type) == (lp64), #type)
// Checks single fields because a right size doesn't prove right positions: clap_param_info_t has
// 1320 bytes on both kinds of target, yet name starts at 12 or at 16. The literals join into a
// message such as "clap_host_t.version".
#define VOK_CLAP_OFFSET(type, field, armhf, lp64)                                          \
    static_assert(sizeof(void*) == 4 ? offsetof(type, field) == (armhf)                  \
                                     : offsetof(type, field) == (lp64),                  \
                  #type "." #field)

VOK_CLAP_LAYOUT(clap_version_t, 12, 12);
// 12 bytes of version and three pointers: 12 + 12 = 24, or 12 + 4 of padding + 24 = 40.
VOK_CLAP_LAYOUT(clap_plugin_entry_t, 24, 40);
VOK_CLAP_OFFSET(clap_plugin_entry_t, init, 12, 16);
VOK_CLAP_OFFSET(clap_plugin_entry_t, deinit, 16, 24);
VOK_CLAP_OFFSET(clap_plugin_entry_t, get_factory, 20, 32);
VOK_CLAP_LAYOUT(clap_plugin_factory_t, 12, 24);
VOK_CLAP_OFFSET(clap_plugin_factory_t, create_plugin, 8, 16);
VOK_CLAP_LAYOUT(clap_plugin_descriptor_t, 48, 88);
VOK_CLAP_OFFSET(clap_plugin_descriptor_t, id, 12, 16);
VOK_CLAP_OFFSET(clap_plugin_descriptor_t, vendor, 20, 32);
VOK_CLAP_OFFSET(clap_plugin_descriptor_t, version, 36, 64);
VOK_CLAP_OFFSET(clap_plugin_descriptor_t, features, 44, 80);
// Twelve pointers and nothing else, so an offset divided by the pointer size gives the member's
// place: process is 36 / 4 or 72 / 8, the ninth after desc.
VOK_CLAP_LAYOUT(clap_plugin_t, 48, 96);
VOK_CLAP_OFFSET(clap_plugin_t, plugin_data, 4, 8);
VOK_CLAP_OFFSET(clap_plugin_t, init, 8, 16);
VOK_CLAP_OFFSET(clap_plugin_t, activate, 16, 32);
VOK_CLAP_OFFSET(clap_plugin_t, reset, 32, 64);
VOK_CLAP_OFFSET(clap_plugin_t, process, 36, 72);
VOK_CLAP_OFFSET(clap_plugin_t, get_extension, 40, 80);
VOK_CLAP_OFFSET(clap_plugin_t, on_main_thread, 44, 88);
VOK_CLAP_LAYOUT(clap_host_t, 48, 88);
VOK_CLAP_OFFSET(clap_host_t, host_data, 12, 16);
VOK_CLAP_OFFSET(clap_host_t, version, 28, 48);
VOK_CLAP_OFFSET(clap_host_t, get_extension, 32, 56);
VOK_CLAP_OFFSET(clap_host_t, request_callback, 44, 80);
VOK_CLAP_LAYOUT(clap_process_t, 40, 64);
VOK_CLAP_OFFSET(clap_process_t, frames_count, 8, 8);
VOK_CLAP_OFFSET(clap_process_t, transport, 12, 16);
VOK_CLAP_OFFSET(clap_process_t, audio_inputs, 16, 24);
VOK_CLAP_OFFSET(clap_process_t, audio_outputs, 20, 32);
VOK_CLAP_OFFSET(clap_process_t, audio_inputs_count, 24, 40);
// The two counts share eight bytes, 40 to 47, so in_events follows at 48 without padding.
VOK_CLAP_OFFSET(clap_process_t, audio_outputs_count, 28, 44);
VOK_CLAP_OFFSET(clap_process_t, in_events, 32, 48);
VOK_CLAP_OFFSET(clap_process_t, out_events, 36, 56);
VOK_CLAP_LAYOUT(clap_audio_buffer_t, 24, 32);
VOK_CLAP_OFFSET(clap_audio_buffer_t, data64, 4, 8);
VOK_CLAP_OFFSET(clap_audio_buffer_t, channel_count, 8, 16);
VOK_CLAP_OFFSET(clap_audio_buffer_t, latency, 12, 20);
VOK_CLAP_OFFSET(clap_audio_buffer_t, constant_mask, 16, 24);
VOK_CLAP_LAYOUT(clap_input_events_t, 12, 24);
VOK_CLAP_OFFSET(clap_input_events_t, get, 8, 16);
VOK_CLAP_LAYOUT(clap_output_events_t, 8, 16);
VOK_CLAP_LAYOUT(clap_event_header_t, 16, 16);
VOK_CLAP_OFFSET(clap_event_header_t, time, 4, 4);
VOK_CLAP_OFFSET(clap_event_header_t, space_id, 8, 8);
VOK_CLAP_OFFSET(clap_event_header_t, type, 10, 10);
VOK_CLAP_OFFSET(clap_event_header_t, flags, 12, 12);
VOK_CLAP_LAYOUT(clap_event_param_value_t, 48, 56);
VOK_CLAP_OFFSET(clap_event_param_value_t, param_id, 16, 16);
VOK_CLAP_OFFSET(clap_event_param_value_t, cookie, 20, 24);
VOK_CLAP_OFFSET(clap_event_param_value_t, note_id, 24, 32);
VOK_CLAP_OFFSET(clap_event_param_value_t, port_index, 28, 36);
VOK_CLAP_OFFSET(clap_event_param_value_t, key, 32, 40);
// The key ends at 34 or 42, and the double is aligned to 8, which leaves six bytes of padding
// before it on both.
VOK_CLAP_OFFSET(clap_event_param_value_t, value, 40, 48);
// No pointers inside, so both columns agree. The one gap is the four bytes between flags, which
// end at 20, and song_pos_beats at 24.
VOK_CLAP_LAYOUT(clap_event_transport_t, 104, 104);
VOK_CLAP_OFFSET(clap_event_transport_t, flags, 16, 16);
VOK_CLAP_OFFSET(clap_event_transport_t, song_pos_beats, 24, 24);
VOK_CLAP_OFFSET(clap_event_transport_t, song_pos_seconds, 32, 32);
VOK_CLAP_OFFSET(clap_event_transport_t, tempo, 40, 40);
VOK_CLAP_OFFSET(clap_event_transport_t, tempo_inc, 48, 48);
VOK_CLAP_OFFSET(clap_event_transport_t, loop_start_beats, 56, 56);
VOK_CLAP_OFFSET(clap_event_transport_t, loop_end_seconds, 80, 80);
VOK_CLAP_OFFSET(clap_event_transport_t, bar_start, 88, 88);
VOK_CLAP_OFFSET(clap_event_transport_t, bar_number, 96, 96);
VOK_CLAP_OFFSET(clap_event_transport_t, tsig_num, 100, 100);
VOK_CLAP_OFFSET(clap_event_transport_t, tsig_denom, 102, 102);
// On the 64-bit targets the last id ends at 284 and the size is rounded up to 288, a multiple of
// the pointer alignment.
VOK_CLAP_LAYOUT(clap_audio_port_info_t, 276, 288);
VOK_CLAP_OFFSET(clap_audio_port_info_t, flags, 260, 260);
VOK_CLAP_OFFSET(clap_audio_port_info_t, channel_count, 264, 264);
VOK_CLAP_OFFSET(clap_audio_port_info_t, port_type, 268, 272);
VOK_CLAP_OFFSET(clap_audio_port_info_t, in_place_pair, 272, 280);
VOK_CLAP_LAYOUT(clap_plugin_audio_ports_t, 8, 16);
VOK_CLAP_LAYOUT(clap_param_info_t, 1320, 1320);
VOK_CLAP_OFFSET(clap_param_info_t, cookie, 8, 8);
VOK_CLAP_OFFSET(clap_param_info_t, name, 12, 16);
VOK_CLAP_OFFSET(clap_param_info_t, module, 268, 272);
// The layouts meet again here: module ends at 1292 on 32-bit ARM and is padded to 1296, where it
// ends anyway on the 64-bit targets.
VOK_CLAP_OFFSET(clap_param_info_t, min_value, 1296, 1296);
VOK_CLAP_OFFSET(clap_param_info_t, max_value, 1304, 1304);
VOK_CLAP_OFFSET(clap_param_info_t, default_value, 1312, 1312);
VOK_CLAP_LAYOUT(clap_plugin_params_t, 24, 48);
VOK_CLAP_LAYOUT(clap_host_params_t, 12, 24);
VOK_CLAP_LAYOUT(clap_ostream_t, 8, 16);
VOK_CLAP_OFFSET(clap_ostream_t, write, 4, 8);
VOK_CLAP_LAYOUT(clap_istream_t, 8, 16);
VOK_CLAP_LAYOUT(clap_plugin_state_t, 8, 16);
VOK_CLAP_LAYOUT(clap_universal_plugin_id_t, 8, 16);
VOK_CLAP_LAYOUT(clap_preset_discovery_location_t, 16, 32);
VOK_CLAP_OFFSET(clap_preset_discovery_location_t, name, 4, 8);
VOK_CLAP_OFFSET(clap_preset_discovery_location_t, kind, 8, 16);
VOK_CLAP_OFFSET(clap_preset_discovery_location_t, location, 12, 24);
VOK_CLAP_LAYOUT(clap_preset_discovery_filetype_t, 12, 24);
VOK_CLAP_LAYOUT(clap_preset_discovery_soundpack_t, 40, 64);
// On 32-bit ARM the pointers end at 28, so this holds only where a 64-bit integer is aligned to 8;
// with an alignment of 4 it would be 28.
VOK_CLAP_OFFSET(clap_preset_discovery_soundpack_t, release_timestamp, 32, 56);
VOK_CLAP_LAYOUT(clap_preset_discovery_metadata_receiver_t, 44, 88);
VOK_CLAP_OFFSET(clap_preset_discovery_metadata_receiver_t, begin_preset, 8, 16);
VOK_CLAP_OFFSET(clap_preset_discovery_metadata_receiver_t, add_plugin_id, 12, 24);
VOK_CLAP_OFFSET(clap_preset_discovery_metadata_receiver_t, set_flags, 20, 40);
VOK_CLAP_OFFSET(clap_preset_discovery_metadata_receiver_t, add_extra_info, 40, 80);
VOK_CLAP_LAYOUT(clap_preset_discovery_indexer_t, 48, 88);
VOK_CLAP_OFFSET(clap_preset_discovery_indexer_t, indexer_data, 28, 48);
VOK_CLAP_OFFSET(clap_preset_discovery_indexer_t, declare_location, 36, 64);
VOK_CLAP_OFFSET(clap_preset_discovery_indexer_t, get_extension, 44, 80);
VOK_CLAP_LAYOUT(clap_preset_discovery_provider_descriptor_t, 24, 40);
VOK_CLAP_OFFSET(clap_preset_discovery_provider_descriptor_t, id, 12, 16);
VOK_CLAP_OFFSET(clap_preset_discovery_provider_descriptor_t, vendor, 20, 32);
VOK_CLAP_LAYOUT(clap_preset_discovery_provider_t, 24, 48);
VOK_CLAP_OFFSET(clap_preset_discovery_provider_t, init, 8, 16);
VOK_CLAP_OFFSET(clap_preset_discovery_provider_t, get_metadata, 16, 32);
VOK_CLAP_OFFSET(clap_preset_discovery_provider_t, get_extension, 20, 40);
VOK_CLAP_LAYOUT(clap_preset_discovery_factory_t, 12, 24);
VOK_CLAP_LAYOUT(clap_plugin_preset_load_t, 4, 8);
VOK_CLAP_LAYOUT(clap_host_preset_load_t, 8, 16);

#undef VOK_CLAP_OFFSET
#undef VOK_CLAP_LAYOUT
