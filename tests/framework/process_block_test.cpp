// The block entry: preparation, resets, the MIDI queue, the host's transport and
// the buffers that reach the effect's process.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "framework/Plugin.h"
#include "framework/TestPlugin.h"
#include "framework/TransportChecks.h"

namespace vok {
namespace {

using test::expectFullTransport;
using test::expectNoTimeInfo;
using test::expectOnlyTheSamplePosition;
using test::TestPlugin;

// Two-in two-out buffers that are all distinct, filled with a marker.
struct Buffers {
    // The marker values differ so that a test can tell the three outcomes apart: 0.5 is input, 9.0
    // is an output nobody touched, 0.0 is an output that was cleared. The pointer arrays refer to
    // the vectors' own storage, so a copied Buffers would still point into the one it was copied
    // from.
    explicit Buffers(int32_t frames)
        : in(2, std::vector<float>(frames, 0.5f)), out(2, std::vector<float>(frames, 9.0f)) {
        inputs[0] = in[0].data();
        inputs[1] = in[1].data();
        outputs[0] = out[0].data();
        outputs[1] = out[1].data();
    }
    std::vector<std::vector<float>> in;
    std::vector<std::vector<float>> out;
    float* inputs[2];
    float* outputs[2];
};

// Writes straight into the plugin's queue, past whatever entry point the host's events use, so
// nothing here checks or sorts them. There is no bounds check either: a test must not queue more
// than kMidiQueueCapacity events between two blocks. The tests use data1 as a tag for the order of
// arrival.
void queue(Plugin& plugin, int32_t deltaFrames, uint8_t status, uint8_t data1 = 0) {
    MidiEventRecord& record = plugin.midiQueue[plugin.midiQueueCount++];
    record.deltaFrames = deltaFrames;
    record.status = status;
    record.data1 = data1;
    record.data2 = 0;
    record.length = midiMessageLength(status);
}

// The buffers live only for this call. A context recorded during the block outlives them, so its
// buffer pointers may be compared with null afterwards but not read through.
void run(Plugin& plugin, int32_t frames, const TransportInfo* transport = nullptr) {
    Buffers buffers(frames);
    plugin.processBlock(buffers.inputs, buffers.outputs, frames, transport);
}

// Arrival 40, 10, 10 with tags 1, 2, 3 must come out as 10, 10, 40 with tags 2, 3, 1. The two
// events at frame 10 keep their order although one is a note-on and the other a note-off.
TEST(MidiQueue, EventsReachProcessOrderedStablyByFrame) {
    TestPlugin plugin;
    queue(plugin, 40, 0x90, 1);
    queue(plugin, 10, 0x90, 2);
    queue(plugin, 10, 0x80, 3);
    run(plugin, 256);
    ASSERT_EQ(plugin.blocks.size(), 1u);
    const std::vector<MidiEventRecord>& events = plugin.blocks[0].events;
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].deltaFrames, 10);
    EXPECT_EQ(events[0].data1, 2);
    EXPECT_EQ(events[1].deltaFrames, 10);
    EXPECT_EQ(events[1].data1, 3);
    EXPECT_EQ(events[2].deltaFrames, 40);
    EXPECT_EQ(events[2].data1, 1);
    // The context points at the plugin's own queue, not at a copy, so the sorting happens in
    // place. The count is back at zero after the block, which is why the test reads the events
    // from the record taken during process.
    EXPECT_EQ(plugin.blocks[0].context.events, plugin.midiQueue);
    EXPECT_EQ(plugin.blocks[0].context.numEvents, 3);
    EXPECT_EQ(plugin.midiQueueCount, 0);
}

// The tags show that sorting goes by the original offsets and limiting does not disturb it: 255,
// 256 and 500 arrive in reverse, yet come out as tags 3, 2, 1, all at frame 255. Limiting first
// and then sorting stably would give 1, 2, 3 instead.
TEST(MidiQueue, LateEventsMoveToTheLastFrame) {
    TestPlugin plugin;
    queue(plugin, 500, 0x90, 1);
    queue(plugin, 256, 0x90, 2);
    queue(plugin, 255, 0x90, 3);
    queue(plugin, 0, 0x90, 4);
    run(plugin, 256);
    const std::vector<MidiEventRecord>& events = plugin.blocks[0].events;
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].deltaFrames, 0);
    EXPECT_EQ(events[1].deltaFrames, 255);
    EXPECT_EQ(events[1].data1, 3);
    EXPECT_EQ(events[2].deltaFrames, 255);
    EXPECT_EQ(events[2].data1, 2);
    EXPECT_EQ(events[3].deltaFrames, 255);
    EXPECT_EQ(events[3].data1, 1);
}

// One event needs no sorting, so a shortcut for short queues must not skip the limit as well: 300
// in a block of 64 becomes 63.
TEST(MidiQueue, LateRuleAppliesToASingleEvent) {
    TestPlugin plugin;
    queue(plugin, 300, 0x90);
    run(plugin, 64);
    ASSERT_EQ(plugin.blocks[0].events.size(), 1u);
    EXPECT_EQ(plugin.blocks[0].events[0].deltaFrames, 63);
}

// Fills the queue to its last slot, then checks the order on a second plugin with fewer events,
// where the tags can be unique.
TEST(MidiQueue, ManyEventsSortStably) {
    TestPlugin plugin;
    for (int32_t i = 0; i < kMidiQueueCapacity; ++i) {
        queue(plugin, (kMidiQueueCapacity - i) % 7, 0x90, static_cast<uint8_t>(i % 128));
    }
    // In a block of one frame the last frame is 0, so the offsets 0 to 6 all collapse to it and no
    // event may be lost.
    run(plugin, 1);
    const std::vector<MidiEventRecord>& events = plugin.blocks[0].events;
    ASSERT_EQ(events.size(), static_cast<size_t>(kMidiQueueCapacity));
    for (const MidiEventRecord& event : events) EXPECT_EQ(event.deltaFrames, 0);
    TestPlugin second;
    // The offsets run 0, 4, 3, 2, 1, 0 and so on, which puts 20 events on each of five frames.
    // With 100 events data1 never repeats, so the strict comparison below proves the order of
    // arrival within a frame.
    for (int32_t i = 0; i < 100; ++i) queue(second, (100 - i) % 5, 0x90, static_cast<uint8_t>(i));
    run(second, 64);
    const std::vector<MidiEventRecord>& sorted = second.blocks[0].events;
    for (size_t i = 1; i < sorted.size(); ++i) {
        ASSERT_LE(sorted[i - 1].deltaFrames, sorted[i].deltaFrames);
        if (sorted[i - 1].deltaFrames == sorted[i].deltaFrames) {
            EXPECT_LT(sorted[i - 1].data1, sorted[i].data1) << "arrival order kept";
        }
    }
}

TEST(Buffers, DistinctOutputsAreZeroedBeforeProcess) {
    TestPlugin plugin;
    Buffers buffers(32);
    // The buffers hold 32 frames but the block has 16, which leaves marker samples behind the
    // block to show where the clearing stops.
    plugin.processBlock(buffers.inputs, buffers.outputs, 16, nullptr);
    const test::ProcessRecord& block = plugin.blocks[0];
    ASSERT_EQ(block.outputsOnEntry.size(), 2u);
    for (const std::vector<float>& out : block.outputsOnEntry) {
        EXPECT_EQ(out, std::vector<float>(16, 0.0f));
    }
    EXPECT_EQ(buffers.out[0][16], 9.0f) << "only sampleFrames samples are cleared";
}

TEST(Buffers, InPlaceBuffersKeepTheirInput) {
    TestPlugin plugin;
    Buffers buffers(8);
    // Output 0 is input 0; output 1 is input 0 as well, seen from the other channel.
    float* outputs[2] = {buffers.inputs[0], buffers.out[1].data()};
    // Here each output is the input of the other channel. Comparing an output only with the input
    // of the same index would miss this and clear audio that process has yet to read.
    float* crossed[2] = {buffers.inputs[1], buffers.inputs[0]};
    plugin.processBlock(buffers.inputs, outputs, 8, nullptr);
    EXPECT_EQ(plugin.blocks[0].outputsOnEntry[0], std::vector<float>(8, 0.5f));
    EXPECT_EQ(plugin.blocks[0].outputsOnEntry[1], std::vector<float>(8, 0.0f));
    plugin.processBlock(buffers.inputs, crossed, 8, nullptr);
    EXPECT_EQ(plugin.blocks[1].outputsOnEntry[0], std::vector<float>(8, 0.5f));
    EXPECT_EQ(plugin.blocks[1].outputsOnEntry[1], std::vector<float>(8, 0.5f));
}

// Covers a missing input array, a missing single output and a missing output array. The null
// channel is recorded as an empty vector, its neighbour is still cleared, and process runs in both
// calls.
TEST(Buffers, NullBuffersAreSkipped) {
    TestPlugin plugin;
    Buffers buffers(8);
    float* outputs[2] = {nullptr, buffers.out[1].data()};
    plugin.processBlock(nullptr, outputs, 8, nullptr);
    EXPECT_TRUE(plugin.blocks[0].outputsOnEntry[0].empty());
    EXPECT_EQ(plugin.blocks[0].outputsOnEntry[1], std::vector<float>(8, 0.0f));
    plugin.processBlock(buffers.inputs, nullptr, 8, nullptr);
    EXPECT_EQ(plugin.blocks.size(), 2u);
}

TEST(Preparation, FirstBlockPreparesWithTheHostBlockSize) {
    TestPlugin plugin;
    plugin.hostSampleRate = 96000.0;
    run(plugin, 64);
    ASSERT_EQ(plugin.prepareCalls.size(), 1u);
    EXPECT_EQ(plugin.prepareCalls[0].sampleRate, 96000.0);
    // The block is only 64 frames long, so 128 shows that the size comes from the host block size
    // the plugin already holds and not from this block.
    EXPECT_EQ(plugin.prepareCalls[0].maxBlockSize, 128);
    EXPECT_TRUE(plugin.prepared);
    run(plugin, 64);
    EXPECT_EQ(plugin.prepareCalls.size(), 1u);
    EXPECT_EQ(plugin.resetCount, 0) << "preparing is no reset";
}

// Zero and negative sizes both count as not announced. The length of the block then takes their
// place and is also stored, so later code finds a usable size.
TEST(Preparation, WithoutAHostBlockSizeTheBlockLengthIsUsed) {
    for (int32_t announced : {0, -5}) {
        TestPlugin plugin;
        plugin.hostBlockSize = announced;
        run(plugin, 300);
        ASSERT_EQ(plugin.prepareCalls.size(), 1u);
        EXPECT_EQ(plugin.prepareCalls[0].maxBlockSize, 300);
        EXPECT_EQ(plugin.hostBlockSize, 300);
    }
}

TEST(Preparation, PrepareRunsBeforeProcess) {
    TestPlugin plugin;
    size_t preparedBeforeProcess = 0;
    // The count has to be taken inside process, since after the call the records alone would not
    // tell which of the two ran first.
    plugin.onProcess = [&](const ProcessContext&) { preparedBeforeProcess = plugin.prepareCalls.size(); };
    run(plugin, 16);
    EXPECT_EQ(preparedBeforeProcess, 1u);
}

// resume does the one preparation. The block of 512 frames raises the stored size but neither
// prepares again nor clears the prepared flag.
TEST(Preparation, LongerBlocksRaiseTheBlockSizeOnly) {
    TestPlugin plugin;
    plugin.resume();
    run(plugin, 512);
    EXPECT_EQ(plugin.hostBlockSize, 512);
    EXPECT_TRUE(plugin.prepared);
    EXPECT_EQ(plugin.prepareCalls.size(), 1u);
    run(plugin, 64);
    EXPECT_EQ(plugin.hostBlockSize, 512) << "the block size never shrinks here";
}

TEST(Reset, RequestedResetRunsOnceAtTheNextBlock) {
    TestPlugin plugin;
    plugin.resume();
    // resume itself resets once, so the counts below start from 1.
    EXPECT_EQ(plugin.resetCount, 1);
    plugin.resetRequested.store(true);
    // The request is a flag and not a counter: two requests before a block lead to one reset,
    // taking the count from 1 to 2.
    plugin.resetRequested.store(true);
    // Stays at -1 if process never runs, so a missing call cannot pass for a reset count.
    int resetsBeforeProcess = -1;
    plugin.onProcess = [&](const ProcessContext&) { resetsBeforeProcess = plugin.resetCount; };
    run(plugin, 16);
    EXPECT_EQ(resetsBeforeProcess, 2);
    EXPECT_FALSE(plugin.resetRequested.load());
    run(plugin, 16);
    EXPECT_EQ(plugin.resetCount, 2);
}

// A record with all flags set. expectFullTransport receives only the resulting context, so a
// number changed here has to be changed in its expectations too.
TransportInfo fullTransport() {
    TransportInfo t;
    t.playing = true;
    t.recording = true;
    t.cycleActive = true;
    t.tempoValid = true;
    t.tempo = 93.5;
    t.ppqPosValid = true;
    t.ppqPos = 17.25;
    t.barsValid = true;
    t.barStartPos = 16.0;
    t.cyclePosValid = true;
    t.cycleStartPos = 8.0;
    t.cycleEndPos = 24.0;
    t.samplePos = 1234.0;
    t.timeSigValid = true;
    t.timeSigNumerator = 7;
    t.timeSigDenominator = 8;
    return t;
}

class Transport : public ::testing::Test {
protected:
    // Returns a copy of the newest block's context, so a test may call it repeatedly on the same
    // plugin.
    ProcessContext blockContext(const TransportInfo* transport) {
        run(plugin, 32, transport);
        return plugin.blocks.back().context;
    }
    TestPlugin plugin;
};

TEST_F(Transport, ContextCarriesTheBlockAndTheDescriptor) {
    plugin.hostSampleRate = 1.0e6;
    const ProcessContext c = blockContext(nullptr);
    EXPECT_EQ(c.numInputs, 2);
    EXPECT_EQ(c.numOutputs, 2);
    EXPECT_EQ(c.sampleFrames, 32);
    EXPECT_EQ(c.hostSampleRate, 1.0e6) << "not limited to what prepare accepts";
    EXPECT_NE(c.inputs, nullptr);
    EXPECT_NE(c.outputs, nullptr);
}

TEST_F(Transport, WithoutOneTheDefaultsApply) { expectNoTimeInfo(blockContext(nullptr)); }

TEST_F(Transport, FillsTheContext) {
    const TransportInfo transport = fullTransport();
    expectFullTransport(blockContext(&transport));
}

// Only the flags are cleared while the values stay filled in, so a value copied without looking at
// its flag would show up. The sample position has no flag and is therefore still expected.
TEST_F(Transport, ValuesWithoutTheirFlagKeepTheDefaults) {
    TransportInfo transport = fullTransport();
    transport.playing = transport.recording = transport.cycleActive = false;
    transport.tempoValid = transport.ppqPosValid = transport.barsValid = false;
    transport.cyclePosValid = transport.timeSigValid = false;
    expectOnlyTheSamplePosition(blockContext(&transport));
}

// A NaN or infinite position is dropped even though its flag is set: the context gets a cleared
// flag and 0.0. The valid tempo in the same record must survive.
TEST_F(Transport, NonFinitePositionCountsAsNotValid) {
    for (double position : {std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity()}) {
        TransportInfo transport = fullTransport();
        transport.ppqPos = position;
        const ProcessContext c = blockContext(&transport);
        EXPECT_FALSE(c.ppqPosValid) << position;
        EXPECT_EQ(c.ppqPos, 0.0) << position;
        EXPECT_TRUE(c.tempoValid);
    }
}

}  // namespace
}  // namespace vok
