// What a broken or hostile host hands to process and flush is refused or passed over, never read
// past its end, and changes nothing it should not: events too short for their type, of other
// spaces and types, at times beyond the block or out of order, missing lists and buffers, blocks
// before activation or beyond its bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "clap/ClapRig.h"
#include "lv2/Renders.h"

namespace vok::test {
namespace {

// The channel pointers lead into the block's own vectors and are declared after them, so the
// samples exist when the pointers are taken. A copied Block would still point at the original's
// samples.
struct Block {
    Stereo in = makePlucks(256), out = silence(256);
    float* inputs[2] = {in.left.data(), in.right.data()};
    float* outputs[2] = {out.left.data(), out.right.data()};
};

TEST(ClapHostileEvents, ShortForeignAndUnknownEventsArePassedOver) {
    RecordingHost host;
    ClapRig rig(host);
    ASSERT_TRUE(rig.activate(48000.0, 1, 256));
    // The whole saved state is compared before and after, so a change to any saved setting shows,
    // not only to the one the events name.
    const std::vector<uint8_t> before = rig.save();
    EventList events;
    clap_event_param_value_t shortValue = paramValue(3, 21, 99.0);
    // The full event with its value 99.0 is still stored behind the header. A plug-in that went by
    // the type alone would find it and change the state.
    shortValue.header.size = sizeof(clap_event_header_t) + 4;  // claims less than a value event
    events.add(&shortValue, sizeof shortValue);
    clap_event_param_value_t foreign = paramValue(4, 21, 99.0);
    // Size, type and id are those of a valid value event; only the space differs, so the type
    // number must not be read as a core one.
    foreign.header.space_id = 1;
    events.add(&foreign, sizeof foreign);
    clap_event_param_value_t unknown = paramValue(5, 21, 99.0);
    unknown.header.type = 77;
    events.add(&unknown, sizeof unknown);
    const clap_event_header_t bare = {sizeof bare, 6, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
    events.add(&bare, sizeof bare);  // a transport event cut to its header
    for (const clap_id id : {clap_id{22}, clap_id{255}, clap_id{257}, CLAP_INVALID_ID}) {
        const clap_event_param_value_t noSuch = paramValue(7, id, 1.0);
        events.add(&noSuch, sizeof noSuch);
    }
    // Header and id are in order here, so the value itself is the only reason to pass the event
    // over.
    const clap_event_param_value_t notANumber = paramValue(8, 21, NAN);
    events.add(&notANumber, sizeof notANumber);
    Block b;
    EXPECT_EQ(rig.process(b.inputs, b.outputs, 256, nullptr, events), CLAP_PROCESS_CONTINUE);
    // The same list goes in a second time through flush, the other way by which parameter events
    // reach the plug-in, here without an output list.
    rig.extension<clap_plugin_params_t>("clap.params")->flush(rig.plugin, events.list(), nullptr);
    EXPECT_EQ(rig.save(), before);
}

TEST(ClapHostileEvents, OddTimesAndValuesOutOfRange) {
    RecordingHost host;
    ClapRig rig(host);
    ASSERT_TRUE(rig.activate(48000.0, 1, 256));
    EventList events;
    // Out of order, then far beyond the block: taken in list order, at the last frame at most.
    const clap_event_param_value_t late = paramValue(200, 3, 10.0);
    // This comes second in the list but earlier in time. The value 20.0 expected below shows that
    // the list order decides, since sorting by time would leave 10.0.
    const clap_event_param_value_t early = paramValue(100, 3, 20.0);
    // The latest time a uint32_t can hold, with a value too large for a float. It has to be
    // limited to the parameter's maximum of 100 before it is narrowed, or it would turn infinite.
    const clap_event_param_value_t beyond = paramValue(0xFFFFFFFFu, 21, 1e300);
    // Frame 300 lies beyond the block of 256, yet the event still counts: the value ends at the
    // lower bound of -24.
    const clap_event_param_value_t below = paramValue(300, 0, -1e9);
    const clap_event_param_value_t fraction = paramValue(300, 20, 4.9);
    for (const auto* e : {&late, &early, &beyond, &below, &fraction}) events.add(e, sizeof *e);
    Block b;
    EXPECT_EQ(rig.process(b.inputs, b.outputs, 256, nullptr, events), CLAP_PROCESS_CONTINUE);
    EXPECT_EQ(rig.value(3), 20.0);
    EXPECT_EQ(rig.value(21), 100.0);
    EXPECT_EQ(rig.value(0), -24.0);
    EXPECT_EQ(rig.value(20), 4.0) << "a stepped value drops its fraction";
    EXPECT_TRUE(allFinite(b.out));
}

// Together with manyEvents this makes a list that promises 1000 events and returns null for each,
// so the count alone can't be relied on.
const clap_event_header_t* nullEvent(const clap_input_events_t*, uint32_t) { return nullptr; }
uint32_t manyEvents(const clap_input_events_t*) { return 1000; }

TEST(ClapHostileEvents, MissingListsBuffersAndBounds) {
    RecordingHost host;
    ClapRig rig(host);
    Block b;
    EventList none;
    // The rig has been initialised but not activated, so the block must be refused although its
    // buffers are in order.
    EXPECT_EQ(rig.process(b.inputs, b.outputs, 256, nullptr, none), CLAP_PROCESS_ERROR)
        << "not active";
    ASSERT_TRUE(rig.activate(48000.0, 1, 256));

    clap_audio_buffer_t in = {b.inputs, nullptr, 2, 0, 0};
    clap_audio_buffer_t out = {b.outputs, nullptr, 2, 0, 0};
    const clap_input_events_t liar = {nullptr, manyEvents, nullEvent};
    // Built by hand because ClapRig::process always supplies an event list and both ports. The
    // checks below change this one struct step by step, and what is not put back stays: from here
    // on there is no output list, later no input list and no audio input either.
    clap_process_t block = {0, 256, nullptr, &in, &out, 1, 1, &liar, nullptr};
    EXPECT_EQ(rig.plugin->process(rig.plugin, &block), CLAP_PROCESS_CONTINUE)
        << "a list that hands out no events";
    block.in_events = nullptr;
    EXPECT_EQ(rig.plugin->process(rig.plugin, &block), CLAP_PROCESS_CONTINUE) << "no list at all";

    // Pointer and count are cleared together, as for a host that has no input port connected.
    block.audio_inputs = nullptr;
    block.audio_inputs_count = 0;
    EXPECT_EQ(rig.plugin->process(rig.plugin, &block), CLAP_PROCESS_CONTINUE)
        << "no input is heard as silence";
    EXPECT_TRUE(allFinite(b.out));

    clap_audio_buffer_t mono = {b.outputs, nullptr, 1, 0, 0};
    block.audio_outputs = &mono;
    EXPECT_EQ(rig.plugin->process(rig.plugin, &block), CLAP_PROCESS_ERROR) << "one output channel";
    block.audio_outputs = nullptr;
    EXPECT_EQ(rig.plugin->process(rig.plugin, &block), CLAP_PROCESS_ERROR) << "no output";
    // The stereo output is put back so that the frame count is the only thing left to refuse. The
    // buffers hold 256 frames, so a 257th would be written past their end.
    block.audio_outputs = &out;
    block.frames_count = 257;
    EXPECT_EQ(rig.plugin->process(rig.plugin, &block), CLAP_PROCESS_ERROR) << "beyond the bound";
    // An empty block is valid and must not be mistaken for an error.
    block.frames_count = 0;
    EXPECT_EQ(rig.plugin->process(rig.plugin, &block), CLAP_PROCESS_CONTINUE);
    EXPECT_EQ(rig.plugin->process(rig.plugin, nullptr), CLAP_PROCESS_ERROR);

    // Each entry is rate, shortest and longest block: rates of zero, NaN, below zero and infinity,
    // then a minimum of 65 above a maximum of 64, then a longest block of 0. The calls go straight
    // to the plug-in, so the rig's own active flag stays set and its destructor still deactivates.
    for (const auto& bad : {std::vector<double>{0.0, 1, 64}, {NAN, 1, 64}, {-48000.0, 1, 64},
                            {INFINITY, 1, 64}, {48000.0, 65, 64}, {48000.0, 0, 0}}) {
        EXPECT_FALSE(rig.plugin->activate(rig.plugin, bad[0], static_cast<uint32_t>(bad[1]),
                                          static_cast<uint32_t>(bad[2])))
            << bad[0] << " " << bad[1] << " " << bad[2];
    }
}

TEST(ClapHostileEvents, HostWithoutExtensions) {
    RecordingHost host;
    host.offersExtensions = false;
    ClapRig rig(host);
    // Loading a preset and saving must work although every extension query is answered with null.
    // The saved state then has to load in a second rig whose host does offer them.
    ASSERT_TRUE(rig.loadProgram(3));
    RecordingHost other;
    ClapRig copy(other);
    ASSERT_TRUE(copy.load(rig.save()));
    EXPECT_EQ(host.rescans, 0);
    // One step further, the query function itself is missing. The copied struct still carries the
    // first recorder in host_data, and the factory is called directly because ClapRig takes only a
    // RecordingHost.
    clap_host_t bare = host.host;
    bare.get_extension = nullptr;
    const auto& factory = *static_cast<const clap_plugin_factory_t*>(entry().get_factory("clap.plugin-factory"));
    const clap_plugin_t* plugin = factory.create_plugin(&factory, &bare, "com.korridane.vesperine");
    ASSERT_NE(plugin, nullptr);
    EXPECT_TRUE(plugin->init(plugin));
    // The plug-in was never activated, so it can be destroyed without deactivating first.
    plugin->destroy(plugin);
}

}  // namespace
}  // namespace vok::test
