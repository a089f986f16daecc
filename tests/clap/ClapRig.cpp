/*
 * Drives the plug-in through the C entry point and plays the host's side of each call. The C
 * callbacks that need state find their C++ object through the context pointer of the struct they
 * are handed: host_data for the recorder, ctx for event lists and streams. A ClapRig creates and
 * initialises the plug-in, is then activated for a rate and block range, and passes blocks on
 * while a flag in the recorder marks the call, so host callbacks can tell whether they arrive
 * during processing. Because these structs point back at their owners, a RecordingHost has to stay
 * in place and outlive the rig using it.
 */
#include "clap/ClapRig.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

extern "C" const clap_plugin_entry_t clap_entry;

namespace vok::test {

namespace {

RecordingHost& recorderOf(const clap_host_t* host) {
    return *static_cast<RecordingHost*>(host->host_data);
}

// The flag is raised only around the plug-in's process call in ClapRig::process, so a callback
// arriving during activation, loading or flush is not counted.
void noteCall(const clap_host_t* host) {
    RecordingHost& recorder = recorderOf(host);
    if (recorder.processing) ++recorder.callsWhileProcessing;
}

// The query is noted before anything is decided, so asking during processing counts even when the
// answer is null. With offersExtensions off, known ids get the same null as unknown ones. The
// pointers returned lead into the recorder itself.
const void* hostExtension(const clap_host_t* host, const char* id) {
    noteCall(host);
    RecordingHost& recorder = recorderOf(host);
    if (!recorder.offersExtensions) return nullptr;
    if (std::strcmp(id, "clap.params") == 0) return &recorder.params;
    if (std::strcmp(id, "clap.preset-load/2") == 0) return &recorder.presetLoad;
    return nullptr;
}

void hostRequest(const clap_host_t* host) { noteCall(host); }

void rescan(const clap_host_t* host, uint32_t) {
    noteCall(host);
    ++recorderOf(host).rescans;
}

void clearParam(const clap_host_t* host, clap_id, uint32_t) { noteCall(host); }

void presetError(const clap_host_t* host, uint32_t, const char*, const char*, int32_t,
                 const char*) {
    ++recorderOf(host).presetErrors;
}

void presetLoaded(const clap_host_t* host, uint32_t, const char*, const char*) {
    ++recorderOf(host).loadedPresets;
}

// Context of one save or load. Saving sets out and leaves in null; loading does the reverse, and
// only reading moves position. A piece of 0 would make no progress in either direction.
struct Stream {
    const std::vector<uint8_t>* in;
    std::vector<uint8_t>* out;
    size_t position;
    size_t piece;
};

int64_t readStream(const clap_istream_t* stream, void* buffer, uint64_t size) {
    Stream& s = *static_cast<Stream*>(stream->ctx);
    // The smallest of the three limits wins: with 100 bytes asked for, pieces of 7 and 3 bytes
    // left, 3 are handed out. Once everything is read this gives 0, which CLAP takes as the end of
    // the stream.
    const size_t n = std::min<uint64_t>({size, s.piece, s.in->size() - s.position});
    if (n > 0) std::memcpy(buffer, s.in->data() + s.position, n);
    s.position += n;
    return static_cast<int64_t>(n);
}

int64_t writeStream(const clap_ostream_t* stream, const void* buffer, uint64_t size) {
    Stream& s = *static_cast<Stream*>(stream->ctx);
    // Accepting less than offered makes the plug-in call again for the rest: 10 bytes in pieces of
    // 4 arrive as 4, 4 and 2.
    const size_t n = std::min<uint64_t>(size, s.piece);
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    s.out->insert(s.out->end(), bytes, bytes + n);
    return static_cast<int64_t>(n);
}

// Returning false tells the plug-in that its output event was not taken. The context is not looked
// at, so kNoOutput can leave it null.
bool refuseEvent(const clap_output_events_t*, const clap_event_header_t*) { return false; }

const clap_output_events_t kNoOutput = {nullptr, refuseEvent};

}  // namespace

// host_data is set to this object, so a copied RecordingHost would still count into the original.
RecordingHost::RecordingHost()
    : host{{1, 2, 10}, this, "vesperine-tests", "KORRIDANE", "", "1", hostExtension, hostRequest,
           hostRequest, hostRequest},
      params{rescan, clearParam, hostRequest},
      presetLoad{presetError, presetLoaded} {}

EventList::EventList() : record{this, count, get} {}

void EventList::add(const void* event, size_t size) {
    // The size is rounded up to whole 8-byte words, 20 bytes becoming 3 words with a zeroed tail,
    // so that events holding doubles are aligned. The size given decides how much is copied,
    // whatever the event's own header claims.
    std::vector<uint64_t> storage((size + 7) / 8);
    std::memcpy(storage.data(), event, size);
    // Growing the outer vector moves the inner ones without moving their heap storage, so event
    // pointers handed out earlier stay good until clear.
    events.push_back(std::move(storage));
}

uint32_t EventList::count(const clap_input_events_t* list) {
    return static_cast<uint32_t>(static_cast<const EventList*>(list->ctx)->events.size());
}

const clap_event_header_t* EventList::get(const clap_input_events_t* list, uint32_t index) {
    const EventList& self = *static_cast<const EventList*>(list->ctx);
    if (index >= self.events.size()) return nullptr;
    return reinterpret_cast<const clap_event_header_t*>(self.events[index].data());
}

clap_event_param_value_t paramValue(uint32_t time, clap_id id, double value) {
    clap_event_param_value_t event;
    // Clearing the whole struct also settles its padding and leaves the cookie null. The ids set
    // to -1 below are CLAP's wildcard, so the value is not tied to one note, port, channel or key.
    std::memset(&event, 0, sizeof event);
    event.header = {sizeof event, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
    event.param_id = id;
    event.note_id = -1;
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
    event.value = value;
    return event;
}

clap_event_transport_t playingTransport(uint32_t time, double bpm, double beat) {
    clap_event_transport_t t;
    std::memset(&t, 0, sizeof t);
    t.header = {sizeof t, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
    t.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE |
              CLAP_TRANSPORT_IS_PLAYING;
    t.tempo = bpm;
    // CLAP counts beats in fixed point with 31 fractional bits, so beat 0.5 becomes 1073741824.
    // The cast drops any finer remainder.
    t.song_pos_beats = static_cast<clap_beattime>(beat * CLAP_BEATTIME_FACTOR);
    return t;
}

const clap_plugin_entry_t& entry() { return clap_entry; }

// The chunk is taken by value, so the caller's copy stays as it was. The result is 5 bytes longer:
// four tag bytes and one byte that is 1 or 0.
std::vector<uint8_t> withSwitch(std::vector<uint8_t> chunk, bool on) {
    for (const uint8_t b : {'V', 'B', 'Y', 'P'}) chunk.push_back(b);
    chunk.push_back(on ? 1 : 0);
    return chunk;
}

ClapRig::ClapRig(RecordingHost& host) : host(host), plugin(nullptr) {
    const auto* factory = static_cast<const clap_plugin_factory_t*>(
        clap_entry.get_factory("clap.plugin-factory"));
    plugin = factory->create_plugin(factory, &host.host, "com.korridane.vesperine");
    // The order of the two checks keeps init from being called on a null plug-in.
    if (plugin == nullptr || !plugin->init(plugin)) throw std::runtime_error("no plug-in");
}

// CLAP wants a plug-in deactivated before it is destroyed.
ClapRig::~ClapRig() {
    if (active) plugin->deactivate(plugin);
    plugin->destroy(plugin);
}

bool ClapRig::activate(double sampleRate, uint32_t minFrames, uint32_t maxFrames) {
    // Activating again first ends the previous activation, so a test can change rate or block
    // range on one rig. The flag then keeps the new result, and after a refusal the destructor
    // won't deactivate.
    if (active) plugin->deactivate(plugin);
    active = plugin->activate(plugin, sampleRate, minFrames, maxFrames);
    return active;
}

int32_t ClapRig::process(float** inputs, float** outputs, uint32_t frames,
                         const clap_event_transport_t* transport, const EventList& events) {
    clap_audio_buffer_t in = {inputs, nullptr, 2, 0, 0};
    clap_audio_buffer_t out = {outputs, nullptr, 2, 0, 0};
    // The steady time is shared by all rigs in the test program and goes on from one to the next,
    // so a new rig need not start at 0.
    static int64_t steady = 0;
    const clap_process_t block = {steady, frames, transport, &in, &out, 1, 1, events.list(),
                                  &kNoOutput};
    steady += frames;
    host.processing = true;
    const int32_t status = plugin->process(plugin, &block);
    host.processing = false;
    return status;
}

// A refused id throws instead of returning the initial 0.0, which a test could mistake for a real
// value.
double ClapRig::value(clap_id id) const {
    double v = 0.0;
    if (!extension<clap_plugin_params_t>("clap.params")->get_value(plugin, id, &v)) {
        throw std::runtime_error("no value");
    }
    return v;
}

// The program number in decimal text is the load key, "3" for program 3. The location is null
// because the preset lives in the plug-in and not in a file.
bool ClapRig::loadProgram(int32_t program) {
    const std::string key = std::to_string(program);
    return extension<clap_plugin_preset_load_t>("clap.preset-load/2")
        ->from_location(plugin, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, key.c_str());
}

std::vector<uint8_t> ClapRig::save(size_t piece) const {
    std::vector<uint8_t> bytes;
    Stream stream = {nullptr, &bytes, 0, piece};
    const clap_ostream_t out = {&stream, writeStream};
    // A failed save may already have written some pieces; they are thrown away so that an empty
    // result means failure.
    if (!extension<clap_plugin_state_t>("clap.state")->save(plugin, &out)) bytes.clear();
    return bytes;
}

bool ClapRig::load(const std::vector<uint8_t>& bytes, size_t piece) const {
    Stream stream = {&bytes, nullptr, 0, piece};
    const clap_istream_t in = {&stream, readStream};
    return extension<clap_plugin_state_t>("clap.state")->load(plugin, &in);
}

}  // namespace vok::test
