/*
 * Runs an LV2 plug-in from memory that the session owns. The constructor sets every control to a
 * start value, offers the host features, instantiates, connects the ports and activates. From then
 * on the plug-in holds plain pointers into the audio, control and atom buffers, so these must keep
 * their addresses until the instance is freed. Setting a control or loading a preset just writes
 * into the control array, which the next run reads. Before each timed run, locate rewrites the
 * atom buffers, since the previous run may have changed them.
 */
#include "Lv2Session.h"

#include <lv2/atom/forge.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/resize-port/resize-port.h>
#include <lv2/time/time.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace bench {

namespace {

// What an atom output gets when its plug-in asks for no more.
constexpr uint32_t kAtomRoom = 8192;

// LV2 calls back through C function pointers with an opaque handle; here the handle is the table
// itself.
LV2_URID mapUri(LV2_URID_Map_Handle table, const char* uri) {
    return static_cast<UridTable*>(table)->map(uri);
}

const char* unmapUri(LV2_URID_Unmap_Handle table, LV2_URID id) {
    return static_cast<UridTable*>(table)->unmap(id);
}

}  // namespace

// Both features carry this table's address, so a table must stay where it was built.
UridTable::UridTable() : mapFeature{this, &mapUri}, unmapFeature{this, &unmapUri} {}

// An ID is the URI's position plus one, because LV2 reserves 0 for "no URID". The first URI gets
// 1, and mapping it again returns 1. Entries are never removed or reordered, which keeps
// handed-out IDs valid.
LV2_URID UridTable::map(const char* uri) {
    // Compares the text, not the pointer, so equal URIs from different callers share one ID.
    const auto found = std::find(uris.begin(), uris.end(), uri);
    if (found != uris.end()) return static_cast<LV2_URID>(found - uris.begin()) + 1;
    uris.emplace_back(uri);
    return static_cast<LV2_URID>(uris.size());
}

// The reverse of map: ID 1 reads uris[0]. Zero and IDs not yet given out yield null.
const char* UridTable::unmap(LV2_URID id) const {
    return id >= 1 && id <= uris.size() ? uris[id - 1].c_str() : nullptr;
}

// Every node is created in the world, so world has to be declared before the nodes in the class:
// members are initialised in declaration order.
Lv2World::Lv2World()
    : world(lilv_world_new()),
      audioPort(lilv_new_uri(world, LV2_CORE__AudioPort)),
      controlPort(lilv_new_uri(world, LV2_CORE__ControlPort)),
      atomPort(lilv_new_uri(world, LV2_ATOM__AtomPort)),
      inputPort(lilv_new_uri(world, LV2_CORE__InputPort)),
      connectionOptional(lilv_new_uri(world, LV2_CORE__connectionOptional)),
      timePosition(lilv_new_uri(world, LV2_TIME__Position)),
      minimumSize(lilv_new_uri(world, LV2_RESIZE_PORT__minimumSize)) {}

Lv2World::~Lv2World() {
    // The nodes belong to the world and have to go before it.
    for (LilvNode* node : {audioPort, controlPort, atomPort, inputPort, connectionOptional,
                           timePosition, minimumSize})
        lilv_node_free(node);
    lilv_world_free(world);
}

const LilvPlugin* Lv2World::load(const std::string& bundle, const std::string& uri) {
    // A file URI needs an absolute path. realpath also fails for a directory that does not exist,
    // which ends in the null result. Its string comes from malloc, hence the free.
    char* absolute = realpath(bundle.c_str(), nullptr);
    if (absolute == nullptr) return nullptr;
    // A bundle's URI names a directory and so ends in a slash.
    LilvNode* bundleNode = lilv_new_file_uri(world, nullptr, (std::string(absolute) + "/").c_str());
    std::free(absolute);
    lilv_world_load_bundle(world, bundleNode);
    lilv_node_free(bundleNode);
    LilvNode* pluginNode = lilv_new_uri(world, uri.c_str());
    // The world owns the plug-in that is returned: callers don't free it and must not use it after
    // the world is gone.
    const LilvPlugin* plugin =
        lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), pluginNode);
    lilv_node_free(pluginNode);
    // Reading the plug-in's data now keeps it out of the first instance's memory.
    if (plugin != nullptr) lilv_plugin_get_num_ports(plugin);
    return plugin;
}

Lv2Session::Lv2Session(Lv2World& w, const LilvPlugin* p, double sampleRate, int blockFrames)
    : Session(sampleRate, blockFrames), world(w), plugin(p), blockLength(blockFrames) {
    const uint32_t count = lilv_plugin_get_num_ports(plugin);
    std::vector<float> minimum(count), maximum(count), defaults(count);
    lilv_plugin_get_port_ranges_float(plugin, minimum.data(), maximum.data(), defaults.data());
    // One slot per port of any kind, so that a port index addresses its control directly. Slots of
    // audio and atom ports stay unused.
    controls.assign(count, 0.0f);
    for (uint32_t i = 0; i < count; ++i) {
        // lilv reports a missing range value as NaN. A port without a default starts at its
        // minimum, and one without either starts at 0.
        const float value = std::isnan(defaults[i]) ? minimum[i] : defaults[i];
        controls[i] = std::isnan(value) ? 0.0f : value;
    }

    UridTable& urids = world.urids;
    const LV2_URID intType = urids.map(LV2_ATOM__Int);
    // The options hold a pointer to blockLength, not its value, which is why it is an int32_t
    // member that lives as long as the instance. The zeroed entry ends the list.
    options = {
        {LV2_OPTIONS_INSTANCE, 0, urids.map(LV2_BUF_SIZE__maxBlockLength), sizeof(int32_t),
         intType, &blockLength},
        {LV2_OPTIONS_INSTANCE, 0, urids.map(LV2_BUF_SIZE__nominalBlockLength), sizeof(int32_t),
         intType, &blockLength},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr},
    };
    features[0] = {LV2_URID__map, &urids.mapFeature};
    features[1] = {LV2_URID__unmap, &urids.unmapFeature};
    features[2] = {LV2_OPTIONS__options, options.data()};
    featureList[0] = &features[0];
    featureList[1] = &features[1];
    featureList[2] = &features[2];
    // LV2 finds the end of the feature list by this null.
    featureList[3] = nullptr;

    instance = lilv_plugin_instantiate(plugin, rate, featureList);
    if (instance == nullptr)
        throw std::runtime_error(std::string("cannot instantiate ") +
                                 lilv_node_as_uri(lilv_plugin_get_uri(plugin)));

    // The atom buffers first: connecting needs their final addresses.
    std::vector<uint32_t> atomIndex;
    for (uint32_t i = 0; i < count; ++i) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
        if (!lilv_port_is_a(plugin, port, world.atomPort)) continue;
        uint32_t room = kAtomRoom;
        // A plug-in can ask for more than the usual room but never gets less. lilv_port_get
        // returns a node that the caller frees, or null when the port states no size.
        if (LilvNode* size = lilv_port_get(plugin, port, world.minimumSize)) {
            room = std::max(room, static_cast<uint32_t>(lilv_node_as_int(size)));
            lilv_node_free(size);
        }
        // The room is counted in 8-byte words: 8192 bytes make 1024 elements.
        atoms.push_back({std::vector<uint64_t>(room / sizeof(uint64_t)),
                         lilv_port_is_a(plugin, port, world.inputPort),
                         lilv_port_supports_event(plugin, port, world.timePosition)});
        // Keeps the port index at the same position as its entry in atoms, for the connecting
        // loop.
        atomIndex.push_back(i);
    }
    for (size_t a = 0; a < atoms.size(); ++a)
        lilv_instance_connect_port(instance, atomIndex[a], atoms[a].buffer.data());

    float* audioIn[2] = {inL.data(), inR.data()};
    float* audioOut[2] = {outL.data(), outR.data()};
    int ins = 0, outs = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
        const bool input = lilv_port_is_a(plugin, port, world.inputPort);
        // The session has two audio buffers each way, handed out in port order, left first. A mono
        // input therefore hears only the left noise. An audio port beyond the second falls through
        // to the last branch, where it is left unconnected if optional and otherwise refused.
        if (lilv_port_is_a(plugin, port, world.audioPort) && (input ? ins : outs) < 2) {
            lilv_instance_connect_port(instance, i, input ? audioIn[ins++] : audioOut[outs++]);
        } else if (lilv_port_is_a(plugin, port, world.controlPort)) {
            // Control outputs land here too and write into their own slot.
            lilv_instance_connect_port(instance, i, &controls[i]);
        } else if (!lilv_port_is_a(plugin, port, world.atomPort) &&
                   !lilv_port_has_property(plugin, port, world.connectionOptional)) {
            // A constructor that throws gets no destructor call, so the instance is freed by hand.
            lilv_instance_free(instance);
            throw std::runtime_error("port " + std::to_string(i) + " is of a kind this host lacks");
        }
    }
    // Activation comes last, with the ports already connected.
    lilv_instance_activate(instance);
}

Lv2Session::~Lv2Session() {
    lilv_instance_deactivate(instance);
    lilv_instance_free(instance);
}

// Changes only the slot the port is connected to; the plug-in sees the value at its next run. An
// unknown symbol throws.
void Lv2Session::set(const std::string& symbol, float value) {
    LilvNode* node = lilv_new_string(world.world, symbol.c_str());
    const LilvPort* port = lilv_plugin_get_port_by_symbol(plugin, node);
    lilv_node_free(node);
    if (port == nullptr) throw std::runtime_error("no control port '" + symbol + "'");
    controls[lilv_port_get_index(plugin, port)] = value;
}

void Lv2Session::loadPreset(const std::string& uri) {
    LilvNode* node = lilv_new_uri(world.world, uri.c_str());
    // Reads the preset's own data into the world; the state built next is drawn from it.
    lilv_world_load_resource(world.world, node);
    LilvState* state = lilv_state_new_from_world(world.world, &world.urids.mapFeature, node);
    lilv_node_free(node);
    if (state == nullptr) throw std::runtime_error("no preset " + uri);
    // Without captures the lambda converts to the C callback lilv expects, so the session travels
    // as the user pointer. Values that are not the size of a float are skipped.
    const auto setPort = [](const char* symbol, void* self, const void* value, uint32_t size,
                            uint32_t) {
        if (size == sizeof(float))
            static_cast<Lv2Session*>(self)->set(symbol, *static_cast<const float*>(value));
    };
    // Calls setPort for the port values and lets the instance restore any further state the preset
    // holds.
    lilv_state_restore(state, instance, setPort, this, 0, nullptr);
    lilv_state_free(state);
}

// A host sends the transport when it changes; here it never does after the first block.
void Lv2Session::locate(double blockFrame) {
    for (AtomPort& port : atoms) writeSequence(port, port.takesPosition && blockFrame == 0.0);
}

void Lv2Session::writeSequence(AtomPort& port, bool withPosition) {
    const uint32_t bytes = static_cast<uint32_t>(port.buffer.size() * sizeof(uint64_t));
    auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(port.buffer.data());
    UridTable& urids = world.urids;
    // Capacity has to be announced again before each run, as the plug-in replaces it with the size
    // of what it wrote. With 8192 bytes it reads 8184, the room after the 8-byte atom header.
    if (!port.input) {
        // An output tells the plug-in its room as a chunk.
        sequence->atom.size = bytes - static_cast<uint32_t>(sizeof(LV2_Atom));
        sequence->atom.type = urids.map(LV2_ATOM__Chunk);
        return;
    }
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, &urids.mapFeature);
    lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(sequence), bytes);
    LV2_Atom_Forge_Frame sequenceFrame;
    // From here on the forge keeps the sizes of the open frames up to date with each write.
    // Without a position the result is a valid sequence with no events.
    lv2_atom_forge_sequence_head(&forge, &sequenceFrame, 0);
    if (withPosition) {
        LV2_Atom_Forge_Frame object;
        // Each event in a sequence starts with its time, here frame 0 of the block.
        lv2_atom_forge_frame_time(&forge, 0);
        lv2_atom_forge_object(&forge, &object, 0, urids.map(LV2_TIME__Position));
        // Playing in 4/4 from the first frame.
        const std::pair<const char*, float> floats[] = {{LV2_TIME__speed, 1.0f},
                                                        {LV2_TIME__beatsPerMinute, kTempo},
                                                        {LV2_TIME__beatsPerBar, 4.0f},
                                                        {LV2_TIME__barBeat, 0.0f}};
        for (const auto& [key, value] : floats) {
            lv2_atom_forge_key(&forge, urids.map(key));
            lv2_atom_forge_float(&forge, value);
        }
        // The value types differ on purpose from the floats above: bar and frame are written as
        // Long, beat as Double.
        for (const char* key : {LV2_TIME__bar, LV2_TIME__frame}) {
            lv2_atom_forge_key(&forge, urids.map(key));
            lv2_atom_forge_long(&forge, 0);
        }
        lv2_atom_forge_key(&forge, urids.map(LV2_TIME__beat));
        lv2_atom_forge_double(&forge, 0.0);
        // Frames close innermost first, the object before the sequence around it.
        lv2_atom_forge_pop(&forge, &object);
    }
    lv2_atom_forge_pop(&forge, &sequenceFrame);
}

// The buffers were connected once in the constructor, so a run needs only the frame count.
void Lv2Session::processAudio() { lilv_instance_run(instance, static_cast<uint32_t>(block)); }

}  // namespace bench
