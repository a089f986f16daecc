// The checks of the community's CLAP validator, as our own cases: the library and its factories,
// the descriptor, the parameters and their texts, presets, and processing with random block
// sizes, random events and odd transports, every output sample written, finite and normal, and
// no host call from the audio thread.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "clap/ClapRig.h"
#include "engine/Vesperine.h"
#include "lv2/Renders.h"
#include "vst2/VstRig.h"

namespace vok::test {
namespace {

// Drives the plug-in through its C entry point as a host does: factories, descriptor, extensions,
// parameter texts, preset discovery, then process. Expected values come from a Vesperine object
// built beside the instance and, for preset states, from a VstRig. RecordingHost counts calls the
// plug-in makes back, which the preset and processing tests check. Events reach an instance by
// flush or within process, and the saved bytes show whether anything changed. The random tests use
// fixed seeds, so a failing draw comes back on the next run.
const clap_plugin_factory_t& factory() {
    return *static_cast<const clap_plugin_factory_t*>(entry().get_factory("clap.plugin-factory"));
}

TEST(ClapLibrary, EntryAndFactories) {
    EXPECT_GE(entry().clap_version.major, 1u);
    EXPECT_TRUE(entry().init("/nowhere/vesperine.clap"));
    EXPECT_TRUE(entry().init("/nowhere/vesperine.clap")) << "a second init is allowed";
    // Near misses of real ids: a suffix too many on the plug-in factory, a missing suffix on the
    // discovery factory. Matching by prefix would let them through.
    for (const char* id : {"foo-factory-1234", "clap.plugin-factory/2", "", "clap.preset-discovery-factory"}) {
        EXPECT_EQ(entry().get_factory(id), nullptr) << id;
    }
    EXPECT_NE(entry().get_factory("clap.preset-discovery-factory/2"), nullptr);
    // The draft id is an alias: it must give the very same factory pointer, not a second factory.
    EXPECT_EQ(entry().get_factory("clap.preset-discovery-factory/draft-2"),
              entry().get_factory("clap.preset-discovery-factory/2"));
    EXPECT_EQ(factory().get_plugin_count(&factory()), 1u);
    EXPECT_EQ(factory().get_plugin_descriptor(&factory(), 1), nullptr);
    RecordingHost host;
    // Two characters too many, one too few, nothing, and the display name: the id has to match as
    // a whole.
    for (const char* id : {"com.korridane.vesperinex1", "com.korridane.vesperin", "", "Vesperine"}) {
        EXPECT_EQ(factory().create_plugin(&factory(), &host.host, id), nullptr) << id;
    }
    entry().deinit();
    entry().deinit();
}

TEST(ClapDescriptor, NamesTheProjectAndIsConsistent) {
    const clap_plugin_descriptor_t& d = *factory().get_plugin_descriptor(&factory(), 0);
    EXPECT_STREQ(d.id, "com.korridane.vesperine");
    EXPECT_STREQ(d.name, "Vesperine");
    EXPECT_STREQ(d.vendor, "KORRIDANE");
    const Vesperine plugin;
    const int32_t v = plugin.descriptor.version;
    // Thousands, hundreds and tens become the three parts and the units are dropped: 1234 would
    // read 1.2.3.
    const std::string version = std::to_string(v / 1000) + "." + std::to_string(v / 100 % 10) +
                                "." + std::to_string(v / 10 % 10);
    EXPECT_EQ(version, d.version) << "the version follows the VST 2.4 build's";
    std::vector<std::string> features;
    for (const char* const* f = d.features; *f != nullptr; ++f) features.push_back(*f);
    EXPECT_EQ(features, (std::vector<std::string>{"audio-effect", "delay", "stereo"}));
    RecordingHost host;
    ClapRig rig(host);
    EXPECT_EQ(rig.plugin->desc, &d);
    for (auto* f : {(void*)rig.plugin->init, (void*)rig.plugin->destroy, (void*)rig.plugin->activate,
                    (void*)rig.plugin->deactivate, (void*)rig.plugin->start_processing,
                    (void*)rig.plugin->stop_processing, (void*)rig.plugin->reset,
                    (void*)rig.plugin->process, (void*)rig.plugin->get_extension,
                    (void*)rig.plugin->on_main_thread}) {
        EXPECT_NE(f, nullptr);
    }
    for (const char* id : {"clap.audio-ports", "clap.params", "clap.state", "clap.latency",
                           "clap.tail", "clap.preset-load/2", "clap.preset-load.draft/2"}) {
        EXPECT_NE(rig.plugin->get_extension(rig.plugin, id), nullptr) << id;
    }
    for (const char* id : {"clap.gui", "clap.note-ports", "clap.render", "clap.params/2", ""}) {
        EXPECT_EQ(rig.plugin->get_extension(rig.plugin, id), nullptr) << id;
    }
    EXPECT_EQ(rig.extension<clap_plugin_latency_t>("clap.latency")->get(rig.plugin), 0u);
    // Before activation the tail is the one a fresh Vesperine reports; after it, 12 seconds at the
    // running rate: 96000 * 12 = 1152000 frames.
    EXPECT_EQ(rig.extension<clap_plugin_tail_t>("clap.tail")->get(rig.plugin),
              static_cast<uint32_t>(plugin.tailFrames()));
    ASSERT_TRUE(rig.activate(96000.0, 1, 64));
    EXPECT_EQ(rig.extension<clap_plugin_tail_t>("clap.tail")->get(rig.plugin), 96000u * 12)
        << "the tail follows the rate the instance runs at";
}

TEST(ClapAudioPorts, OneStereoMainPairEachWay) {
    RecordingHost host;
    ClapRig rig(host);
    const auto* ports = rig.extension<clap_plugin_audio_ports_t>("clap.audio-ports");
    for (const bool input : {true, false}) {
        ASSERT_EQ(ports->count(rig.plugin, input), 1u);
        clap_audio_port_info_t info;
        ASSERT_TRUE(ports->get(rig.plugin, 0, input, &info));
        EXPECT_EQ(info.id, 0u);
        EXPECT_EQ(info.flags, CLAP_AUDIO_PORT_IS_MAIN);
        EXPECT_EQ(info.channel_count, 2u);
        EXPECT_STREQ(info.port_type, "stereo");
        // Port 0 pairs with port 0 of the other direction, which tells the host that it may pass
        // one buffer for both; InPlaceResetAndReactivation runs that way.
        EXPECT_EQ(info.in_place_pair, 0u);
        EXPECT_GT(std::strlen(info.name), 0u);
        EXPECT_FALSE(ports->get(rig.plugin, 1, input, &info));
    }
}

TEST(ClapParameters, InfoDefaultsAndTextRoundTrips) {
    RecordingHost host;
    ClapRig rig(host);
    const auto* params = rig.extension<clap_plugin_params_t>("clap.params");
    ASSERT_EQ(params->count(rig.plugin), 23u) << "22 and the bypass switch";
    const Vesperine layout;
    std::set<clap_id> ids;
    // The last index, 22, is the bypass switch; it is checked after the loop because its id, 256,
    // differs from its index.
    for (uint32_t i = 0; i < 22; ++i) {
        clap_param_info_t info;
        ASSERT_TRUE(params->get_info(rig.plugin, i, &info));
        const ParameterInfo& p = layout.parameters[i];
        EXPECT_EQ(info.id, i) << "IDs are the indices, for ever";
        ids.insert(info.id);
        EXPECT_STREQ(info.name, p.name.c_str());
        EXPECT_STREQ(info.module, "");
        EXPECT_TRUE(info.flags & CLAP_PARAM_IS_AUTOMATABLE);
        const bool stepped = p.kind != ParameterKind::Continuous;
        EXPECT_EQ((info.flags & CLAP_PARAM_IS_STEPPED) != 0, stepped) << p.name;
        EXPECT_EQ((info.flags & CLAP_PARAM_IS_ENUM) != 0, p.kind == ParameterKind::Choice);
        EXPECT_EQ(info.flags & ~(CLAP_PARAM_IS_AUTOMATABLE | CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_ENUM), 0u);
        if (stepped) {
            EXPECT_EQ(info.min_value, std::trunc(info.min_value));
            EXPECT_EQ(info.max_value, std::trunc(info.max_value));
        }
        EXPECT_LE(info.min_value, info.default_value);
        EXPECT_LE(info.default_value, info.max_value);
        EXPECT_EQ(rig.value(info.id), info.default_value) << p.name;

        char text[256];
        if (info.flags & CLAP_PARAM_IS_ENUM) {
            // Both ends are checked above to be whole numbers, so adding 1.0 lands on each choice
            // and on the maximum itself.
            for (double v = info.min_value; v <= info.max_value; v += 1.0) {
                ASSERT_TRUE(params->value_to_text(rig.plugin, info.id, v, text, sizeof text));
                EXPECT_GT(std::strlen(text), 0u);
            }
        }
        // 100 values from min to max, fractions for stepped ones too: text, value, text, value.
        for (int k = 0; k < 100; ++k) {
            // Dividing by 99 makes k = 99 land on the maximum: for a range of 0 to 10, k = 50
            // gives about 5.05 and k = 99 gives 10.
            const double v = info.min_value + (info.max_value - info.min_value) * k / 99.0;
            ASSERT_TRUE(params->value_to_text(rig.plugin, info.id, v, text, sizeof text));
            double first = 0.0, second = 0.0;
            // The text may be rounded, so first need not equal v. From there on the trip must
            // stand still: first gives the same text again, and that text gives the same value.
            ASSERT_TRUE(params->text_to_value(rig.plugin, info.id, text, &first)) << text;
            char again[256];
            ASSERT_TRUE(params->value_to_text(rig.plugin, info.id, first, again, sizeof again));
            EXPECT_STREQ(again, text) << p.name;
            ASSERT_TRUE(params->text_to_value(rig.plugin, info.id, again, &second));
            // A bitwise comparison, stricter than ==: it also tells 0.0 from -0.0.
            EXPECT_EQ(std::memcmp(&first, &second, sizeof first), 0) << p.name << " " << text;
        }
    }
    EXPECT_EQ(ids.size(), 22u);
    clap_param_info_t info;
    ASSERT_TRUE(params->get_info(rig.plugin, 22, &info));
    EXPECT_EQ(info.id, 256u);
    EXPECT_STREQ(info.name, "Bypass");
    EXPECT_EQ(info.flags, CLAP_PARAM_IS_AUTOMATABLE | CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_ENUM |
                              CLAP_PARAM_IS_BYPASS);
    EXPECT_EQ(info.min_value, 0.0);
    EXPECT_EQ(info.max_value, 1.0);
    EXPECT_EQ(info.default_value, 0.0);
    EXPECT_EQ(rig.value(256), 0.0);
    // The switch turns on at 1.0 and not before: 0.5 and 0.99 read Off, and Off reads back as 0,
    // so the trip does not keep fractions.
    for (const double v : {0.0, 0.5, 0.99, 1.0}) {
        char onOff[8];
        double back = -1.0;
        ASSERT_TRUE(params->value_to_text(rig.plugin, 256, v, onOff, sizeof onOff));
        EXPECT_STREQ(onOff, v < 1.0 ? "Off" : "On");
        ASSERT_TRUE(params->text_to_value(rig.plugin, 256, onOff, &back));
        EXPECT_EQ(back, v < 1.0 ? 0.0 : 1.0);
    }
    EXPECT_FALSE(params->get_info(rig.plugin, 23, &info));
    double v = 0.0;
    // get_value takes an id where get_info takes an index: 22 is the index of the bypass switch
    // but no parameter's id.
    EXPECT_FALSE(params->get_value(rig.plugin, 22, &v));
    char text[8];
    EXPECT_FALSE(params->value_to_text(rig.plugin, 0, NAN, text, sizeof text));
    EXPECT_FALSE(params->text_to_value(rig.plugin, 0, "loud", &v));
    EXPECT_FALSE(params->text_to_value(rig.plugin, 1, "Nonexistent", &v));
    // The seven characters of "-3.2 dB" and the closing zero fill the eight bytes exactly.
    ASSERT_TRUE(params->value_to_text(rig.plugin, 0, -3.25, text, sizeof text));
    EXPECT_STREQ(text, "-3.2 dB") << "cut to the buffer and the framework's text with its unit";
}

// Random values for every parameter, once by flush on an inactive instance and once by one
// process on an active one: both give the same values, and events of another space change nothing.
TEST(ClapParameters, FlushAndProcessAgreeAndForeignSpacesAreIgnored) {
    std::mt19937 random(7);
    RecordingHost hostA, hostB;
    ClapRig byFlush(hostA), byProcess(hostB);
    const auto* params = byFlush.extension<clap_plugin_params_t>("clap.params");
    EventList events, foreign;
    for (uint32_t index = 0; index < 23; ++index) {
        clap_param_info_t info;
        params->get_info(byFlush.plugin, index, &info);
        const clap_id id = info.id;
        // Stepped parameters get fractions here too, so flush and process must agree on how these
        // are turned into a stored value.
        const double v = std::uniform_real_distribution<double>(info.min_value, info.max_value)(random);
        clap_event_param_value_t e = paramValue(0, id, v);
        e.cookie = nullptr;
        events.add(&e, sizeof e);
        e.header.space_id = 0xB33F;
        // The foreign event carries the maximum, so obeying it by mistake would move a parameter
        // whose draw lay below that.
        e.value = info.max_value;
        foreign.add(&e, sizeof e);
    }
    params->flush(byFlush.plugin, events.list(), nullptr);
    ASSERT_TRUE(byProcess.activate(44100.0, 1, 512));
    Stereo in = makePlucks(512), out = silence(512);
    float* inputs[2] = {in.left.data(), in.right.data()};
    float* outputs[2] = {out.left.data(), out.right.data()};
    ASSERT_EQ(byProcess.process(inputs, outputs, 512, nullptr, events), CLAP_PROCESS_CONTINUE);
    const std::vector<uint8_t> before = byProcess.save();
    ASSERT_EQ(byProcess.process(inputs, outputs, 512, nullptr, foreign), CLAP_PROCESS_CONTINUE);
    params->flush(byFlush.plugin, foreign.list(), nullptr);
    for (clap_id id = 0; id < 22; ++id) EXPECT_EQ(byFlush.value(id), byProcess.value(id)) << id;
    EXPECT_EQ(byFlush.value(256), byProcess.value(256));
    EXPECT_EQ(byProcess.save(), before);
    EXPECT_EQ(byFlush.save(), before);
    const clap_event_param_value_t on = paramValue(0, 256, 1.0);
    EventList bypass;
    bypass.add(&on, sizeof on);
    params->flush(byFlush.plugin, bypass.list(), nullptr);
    EXPECT_EQ(byFlush.value(256), 1.0);
    EXPECT_NE(byFlush.save(), before) << "the switch is kept with the state";
}

// Gathers what the provider reports. The callbacks are plain functions, so they find this object
// through indexer_data or receiver_data. Names and keys grow in beginPreset, abis and ids in
// addPluginId; entry i of the four belongs to one preset as long as both callbacks run once for
// each preset, in step.
struct PresetCrawl {
    std::vector<uint32_t> locationKinds;
    // Kept as raw pointers because the plug-in location is null, and a std::string must not be
    // built from null.
    std::vector<const char*> locations;
    std::vector<std::string> names, keys, abis, ids;
};

bool declareLocation(const clap_preset_discovery_indexer_t* indexer,
                     const clap_preset_discovery_location_t* location) {
    auto& crawl = *static_cast<PresetCrawl*>(indexer->indexer_data);
    crawl.locationKinds.push_back(location->kind);
    crawl.locations.push_back(location->location);
    return true;
}
// One function stands in for declare_filetype and declare_soundpack, whose second arguments differ
// in type, hence the const void*; it accepts what comes and stores nothing.
bool declareOther(const clap_preset_discovery_indexer_t*, const void*) { return true; }
const void* noIndexerExtension(const clap_preset_discovery_indexer_t*, const char*) { return nullptr; }
bool beginPreset(const clap_preset_discovery_metadata_receiver_t* r, const char* name, const char* key) {
    auto& crawl = *static_cast<PresetCrawl*>(r->receiver_data);
    crawl.names.push_back(name);
    crawl.keys.push_back(key);
    return true;
}
void addPluginId(const clap_preset_discovery_metadata_receiver_t* r, const clap_universal_plugin_id_t* id) {
    auto& crawl = *static_cast<PresetCrawl*>(r->receiver_data);
    crawl.abis.push_back(id->abi);
    crawl.ids.push_back(id->id);
}

TEST(ClapPresets, DiscoveryListsTheProgramsAndEachLoads) {
    const auto& presets = *static_cast<const clap_preset_discovery_factory_t*>(
        entry().get_factory("clap.preset-discovery-factory/2"));
    ASSERT_EQ(presets.count(&presets), 1u);
    const auto* descriptor = presets.get_descriptor(&presets, 0);
    ASSERT_NE(descriptor, nullptr);
    EXPECT_EQ(presets.get_descriptor(&presets, 1), nullptr);
    PresetCrawl crawl;
    clap_preset_discovery_indexer_t indexer = {{1, 2, 10}, "tests", "", "", "1", &crawl,
        reinterpret_cast<decltype(indexer.declare_filetype)>(declareOther), declareLocation,
        reinterpret_cast<decltype(indexer.declare_soundpack)>(declareOther), noIndexerExtension};
    EXPECT_EQ(presets.create(&presets, &indexer, "another.provider"), nullptr);
    const clap_preset_discovery_provider_t* provider = presets.create(&presets, &indexer, descriptor->id);
    ASSERT_NE(provider, nullptr);
    EXPECT_EQ(provider->desc, descriptor);
    ASSERT_TRUE(provider->init(provider));
    // Comparing the whole vector also fixes the count at one; the assertion stops the test before
    // the next line could read a missing element.
    ASSERT_EQ(crawl.locationKinds, std::vector<uint32_t>{CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN});
    EXPECT_EQ(crawl.locations[0], nullptr);
    // Zeroing leaves the other callbacks null; a provider that reports more than names and plug-in
    // ids needs them set here.
    clap_preset_discovery_metadata_receiver_t receiver = {};
    receiver.receiver_data = &crawl;
    receiver.begin_preset = beginPreset;
    receiver.add_plugin_id = addPluginId;
    ASSERT_TRUE(provider->get_metadata(provider, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, &receiver));
    // Kind 0 is a file location; the programs live in the plug-in, so this provider has nothing to
    // read there.
    EXPECT_FALSE(provider->get_metadata(provider, 0, "/tmp", &receiver));
    provider->destroy(provider);

    const Vesperine plugin;
    ASSERT_EQ(crawl.names.size(), plugin.programs.size());
    ASSERT_EQ(crawl.ids.size(), plugin.programs.size());
    RecordingHost host;
    ClapRig rig(host);
    const auto* load = rig.extension<clap_plugin_preset_load_t>("clap.preset-load/2");
    for (size_t i = 0; i < crawl.names.size(); ++i) {
        EXPECT_EQ(crawl.names[i], plugin.programs[i].name);
        EXPECT_EQ(crawl.keys[i], std::to_string(i));
        EXPECT_EQ(crawl.abis[i], "clap");
        EXPECT_EQ(crawl.ids[i], "com.korridane.vesperine");
        ASSERT_TRUE(load->from_location(rig.plugin, 1, nullptr, crawl.keys[i].c_str()));
        VstRig reference(48000.0f, 512, static_cast<int32_t>(i));
        EXPECT_EQ(rig.save(), withSwitch(reference.chunk(), false)) << crawl.keys[i];
    }
    EXPECT_EQ(host.rescans, static_cast<int>(crawl.names.size()));
    EXPECT_EQ(host.loadedPresets, static_cast<int>(crawl.names.size()));
    const std::vector<uint8_t> last = rig.save();
    // Keys are plain decimal indices from 0 to 32. Refused are the first one past the end, a sign,
    // a second spelling of 1, trailing and leading characters, nothing at all, and a number too
    // large for 32 bits.
    for (const char* key : {"33", "-1", "01", "1x", "", " 1", "99999999999"}) {
        EXPECT_FALSE(load->from_location(rig.plugin, 1, nullptr, key)) << key;
    }
    EXPECT_FALSE(load->from_location(rig.plugin, 0, "/tmp/a.preset", "1"));
    EXPECT_FALSE(load->from_location(rig.plugin, 1, nullptr, nullptr));
    // A refusal is told by the return value alone and leaves the last good preset in place.
    EXPECT_EQ(rig.save(), last);
    EXPECT_EQ(host.presetErrors, 0);
}

// Subnormals are refused because arithmetic on them can be very slow: 1e-40f is finite but fails
// here. Zero needs its own test, since fpclassify gives it a class apart from FP_NORMAL.
bool normalOrZero(float v) { return std::isfinite(v) && (v == 0.0f || std::fpclassify(v) == FP_NORMAL); }

// Random block sizes up to the maximum, random parameter events at random frames, transports
// that leave fields out (with poison in them), run at tempo zero or NaN, and rates from 1234.5678
// to 768000 Hz: the status is never an error, every frame is written with a finite normal
// sample, nothing beyond the block is touched, the input stays as it was, no host call is made.
TEST(ClapProcess, RandomBlocksEventsAndOddTransports) {
    std::mt19937 random(2024);
    for (const double rate : {44100.0, 1234.5678, 768000.0, 8000.0}) {
        RecordingHost host;
        ClapRig rig(host);
        constexpr uint32_t kMax = 2048;
        ASSERT_TRUE(rig.activate(rate, 1, kMax));
        // The buffers get 8 frames more than the largest block, as a guard area to catch writes
        // past the end.
        Stereo in = makePlucks(kMax + 8), out = silence(kMax + 8);
        const Stereo original = in;
        EventList events;
        for (int block = 0; block < 60; ++block) {
            // Every fifth block is a single frame, the smallest size; there all events share frame
            // 0.
            const uint32_t frames = block % 5 == 0 ? 1 : std::uniform_int_distribution<uint32_t>(1, kMax)(random);
            events.clear();
            clap_event_transport_t t = playingTransport(0, 120.0, 4.0 * block);
            // The cycles of 5, 6 and 7 blocks have no common factor, so sizes, transports and
            // missing transports meet in changing combinations. In case 0 no flag vouches for the
            // fields, so their poison must stay unused.
            switch (block % 6) {
                case 0: t.flags = 0; t.tempo = NAN; t.song_pos_beats = INT64_MIN; t.tsig_num = 65535; t.tsig_denom = 0; break;
                case 1: t.tempo = 0.0; break;
                case 2: t.tempo = NAN; break;
                case 3: t.flags |= CLAP_TRANSPORT_HAS_TIME_SIGNATURE; t.tsig_num = 7; t.tsig_denom = 0; break;
                case 4: t.tempo = -50.0; t.song_pos_beats = INT64_MAX; break;
                default: t.flags |= CLAP_TRANSPORT_IS_LOOP_ACTIVE | CLAP_TRANSPORT_HAS_SECONDS_TIMELINE;
                         t.loop_start_beats = INT64_MIN; t.loop_end_beats = INT64_MAX; t.song_pos_seconds = INT64_MIN;
            }
            uint32_t at = 0;
            for (int e = 0; e < 6; ++e) {
                // Events must be sorted by time, so `at` does not go back. With 1000 frames a step
                // is at most 250 and the cap is 999; below 4 frames the step is 0 and the events
                // stay on frame 0.
                at = std::min(frames - 1, at + std::uniform_int_distribution<uint32_t>(0, frames / 4)(random));
                const clap_id id = std::uniform_int_distribution<clap_id>(0, 21)(random);
                // The draw is not fitted to the parameter's own range, so values outside it can
                // arrive.
                const double v = std::uniform_real_distribution<double>(-200.0, 200.0)(random);
                const clap_event_param_value_t p = paramValue(at, id, v);
                events.add(&p, sizeof p);
                if (e == 3) {
                    clap_event_transport_t mid = t;
                    mid.header.time = at;
                    events.add(&mid, sizeof mid);
                }
            }
            // NaN marks samples nobody wrote: inside the block one left over fails normalOrZero,
            // and past the block the left channel must still hold it.
            for (size_t i = 0; i < kMax + 8; ++i) out.left[i] = out.right[i] = NAN;
            float* inputs[2] = {in.left.data(), in.right.data()};
            float* outputs[2] = {out.left.data(), out.right.data()};
            ASSERT_EQ(rig.process(inputs, outputs, frames, block % 7 == 6 ? nullptr : &t, events),
                      CLAP_PROCESS_CONTINUE);
            for (uint32_t i = 0; i < frames; ++i) {
                ASSERT_TRUE(normalOrZero(out.left[i]) && normalOrZero(out.right[i]))
                    << "rate " << rate << " block " << block << " frame " << i;
            }
            for (uint32_t i = frames; i < kMax + 8; ++i) ASSERT_TRUE(std::isnan(out.left[i]));
        }
        EXPECT_EQ(firstDifference(in, original), -1) << "the input was written";
        EXPECT_EQ(host.callsWhileProcessing, 0);
    }
}

TEST(ClapProcess, InPlaceResetAndReactivation) {
    RecordingHost host;
    ClapRig rig(host);
    ASSERT_TRUE(rig.loadProgram(2));
    ASSERT_TRUE(rig.activate(48000.0, 1, 512));
    Stereo a = makePlucks(512), b = makePlucks(512);
    Stereo outA = silence(512);
    float* inputs[2] = {a.left.data(), a.right.data()};
    float* outputs[2] = {outA.left.data(), outA.right.data()};
    float* inPlace[2] = {b.left.data(), b.right.data()};
    EventList none;
    ASSERT_EQ(rig.process(inputs, outputs, 512, nullptr, none), CLAP_PROCESS_CONTINUE);
    // Without the reset, what the first block left in the plug-in could sound in the second one
    // and spoil the comparison.
    rig.plugin->reset(rig.plugin);
    // The same pointers serve as input and output, so b holds the result afterwards and is what
    // the next line compares.
    ASSERT_EQ(rig.process(inPlace, inPlace, 512, nullptr, none), CLAP_PROCESS_CONTINUE);
    EXPECT_EQ(firstDifference(b, outA), -1) << "after reset, in place sounds as out of place from fresh";
    const double feedback = rig.value(21);
    ASSERT_TRUE(rig.activate(96000.0, 1, 64));
    EXPECT_EQ(rig.value(21), feedback) << "values outlive deactivation";
    Stereo c = makePlucks(64), outC = silence(64);
    float* inputsC[2] = {c.left.data(), c.right.data()};
    float* outputsC[2] = {outC.left.data(), outC.right.data()};
    EXPECT_EQ(rig.process(inputsC, outputsC, 64, nullptr, none), CLAP_PROCESS_CONTINUE);
    // The buffers hold 64 frames, so the refusal has to come before a sample at index 64 is read
    // or written.
    EXPECT_EQ(rig.process(inputsC, outputsC, 65, nullptr, none), CLAP_PROCESS_ERROR)
        << "more frames than activate allowed";
}

}  // namespace
}  // namespace vok::test
