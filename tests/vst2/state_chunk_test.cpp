// The state chunk: its byte format, reading it back, and every way a chunk
// from a host can be cut, padded or hostile.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "framework/Plugin.h"
#include "framework/TestPlugin.h"

namespace vok {
namespace {

using Bytes = std::vector<uint8_t>;

// Copies the float's bits unchanged, so a comparison of the results tells -0.0 from 0.0, which ==
// on floats does not.
uint32_t bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Writes chunks byte by byte, independently of the code under test.
struct ChunkWriter {
    Bytes bytes;
    // Each method returns the writer itself, so a chunk reads as one chain in file order. Nothing
    // is checked, which lets the tests write counts and lengths that do not match the bytes after
    // them.
    ChunkWriter& raw(std::initializer_list<uint8_t> list) {
        bytes.insert(bytes.end(), list);
        return *this;
    }
    ChunkWriter& u32(uint32_t v) {
        // Low byte first whatever the machine's own order: 2 becomes 2, 0, 0, 0. The casts are
        // needed because a braced list refuses implicit narrowing.
        return raw({uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
    }
    ChunkWriter& f32(float v) { return u32(bitsOf(v)); }
    // Twelve bytes: magic, version, number of entries. The count is written as given, not derived
    // from the entries that follow.
    ChunkWriter& header(uint32_t version, uint32_t count) {
        return raw({'V', 'O', 'K', 'P'}).u32(version).u32(count);
    }
    // The layout of versions 0 and 1: one length byte, the id without a terminator, the plain
    // value. "mix" takes 1 + 3 + 4 = 8 bytes.
    ChunkWriter& entry(const std::string& id, float plain) {
        bytes.push_back(static_cast<uint8_t>(id.size()));
        bytes.insert(bytes.end(), id.begin(), id.end());
        return f32(plain);
    }
    // The layout from version 2 on, with the normalized value appended; "mix" now takes 12 bytes.
    // The header's version must fit the overload used, or the reader finds the next entry at the
    // wrong place.
    ChunkWriter& entry(const std::string& id, float plain, float normalized) {
        return entry(id, plain).f32(normalized);
    }
};

// These indices must keep the order of the addParameter calls in the ChunkPlugin constructor.
enum : int32_t { kOutput, kMix, kSpeed, kCount };

// Output (-24..12 dB), mix (0..100 %), speed (12 choices); optional extra state.
class ChunkPlugin : public test::TestPlugin {
public:
    // Mix starts at 50 of 0..100, so 0.5 is the value the tests expect wherever a chunk leaves
    // "mix" alone. Speed starts at choice 7 of 0..11, normalized 7/11.
    ChunkPlugin() {
        addParameter(test::outputParameter());
        addParameter(test::continuousParameter("mix", 0, 100, 50, 0));
        addParameter(makeChoiceParameter("speed", "Speed", test::speedDivisions(), 7));
    }
    // The buffer must arrive empty: the effect adds only its own bytes, and the length field in
    // front of the block is not its concern.
    void writeExtraState(std::vector<uint8_t>& bytes) override {
        EXPECT_TRUE(bytes.empty());
        bytes.insert(bytes.end(), extraToWrite.begin(), extraToWrite.end());
    }
    // Counts the calls as well as keeping the bytes, so a test can tell a block that was never
    // passed on from an empty one.
    void readExtraState(const uint8_t* data, uint32_t size) override {
        ++extraReads;
        extraRead.assign(data, data + size);
    }
    Bytes extraToWrite;
    Bytes extraRead;
    int extraReads = 0;

    std::vector<uint32_t> valueBits() const {
        std::vector<uint32_t> bits;
        for (int32_t i = 0; i < parameterCount(); ++i) bits.push_back(bitsOf(getParameterNormalized(i)));
        return bits;
    }
    bool read(const Bytes& chunk) { return setStateChunk(chunk.data(), chunk.size()); }
};

// The expected chunk of an untouched ChunkPlugin. The output's plain value is not exactly 0: 24/36
// as a float lies just above two thirds, and taken back to -24..12 dB it gives 7.15e-07. The
// closing zero is the length of the absent extra state.
Bytes defaultChunkBytes() {
    ChunkWriter w;
    w.header(2, 3)
        .entry("output", 7.152557373046875e-07f, 24.0f / 36.0f)
        .entry("mix", 50.0f, 0.5f)
        .entry("speed", 7.0f, 7.0f / 11.0f)
        .u32(0);
    return w.bytes;
}

TEST(WriteChunk, DefaultLayoutByteForByte) {
    ChunkPlugin plugin;
    const std::vector<uint8_t>& chunk = plugin.getStateChunk();
    EXPECT_EQ(chunk, defaultChunkBytes());
    // 16 is the 12-byte header plus the extra length field; each 9 is an id's length byte plus two
    // floats, to which the id's letters are added. The total is 57 bytes.
    EXPECT_EQ(chunk.size(), 16u + (9 + 6) + (9 + 3) + (9 + 5));
    // The result refers to the plugin's own buffer, so a test that needs the bytes after another
    // write must copy them.
    EXPECT_EQ(&chunk, &plugin.chunkBuffer);
}

TEST(WriteChunk, ExtraStateFollowsTheEntries) {
    ChunkPlugin plugin;
    plugin.extraToWrite = {1, 2, 3, 250};
    Bytes expected = defaultChunkBytes();
    // Drops the zero length at the end, which the tail replaces with length 4 and the four bytes.
    expected.resize(expected.size() - 4);
    ChunkWriter tail;
    tail.u32(4).raw({1, 2, 3, 250});
    expected.insert(expected.end(), tail.bytes.begin(), tail.bytes.end());
    EXPECT_EQ(plugin.getStateChunk(), expected);
}

TEST(WriteChunk, EachWriteRefillsTheSameBuffer) {
    ChunkPlugin plugin;
    const uint8_t* first = plugin.getStateChunk().data();
    // Changes a value but not the chunk's size, so the second write fits into the capacity the
    // first one left.
    plugin.setParameterNormalized(kMix, 0.25f);
    const std::vector<uint8_t>& again = plugin.getStateChunk();
    EXPECT_EQ(again.data(), first) << "the buffer keeps its capacity";
    EXPECT_EQ(again.size(), defaultChunkBytes().size());
}

TEST(WriteChunk, LongIdsAreCutTo255Bytes) {
    test::TestPlugin plugin;
    ParameterInfo info = test::continuousParameter(std::string(300, 'x'), 0, 1, 0);
    plugin.addParameter(info);
    const std::vector<uint8_t>& chunk = plugin.getStateChunk();
    // One entry: 16 fixed bytes, 9 for the length byte and two floats, and 255 of the 300 letters.
    ASSERT_EQ(chunk.size(), 16u + 9 + 255);
    EXPECT_EQ(chunk[12], 255);
    // The length byte is at 12 and the id starts at 13, so 267 is the id's last byte.
    EXPECT_EQ(chunk[12 + 255], 'x');
    // Read back, the cut id names no parameter.
    plugin.setParameterNormalized(0, 0.5f);
    const Bytes copy(chunk.begin(), chunk.end());
    // An unknown id is no error. The chunk was written before the value became 0.5, so applying
    // its entry would bring the earlier value back.
    EXPECT_TRUE(plugin.setStateChunk(copy.data(), copy.size()));
    EXPECT_EQ(plugin.getParameterNormalized(0), 0.5f);
}

TEST(ReadChunk, RoundTripRestoresEveryValueBitForBit) {
    ChunkPlugin source;
    // Values that a detour through the plain scale could alter: many digits, a negative zero, and
    // a position between two choices (0.37 * 11 = 4.07, shown as choice 4).
    source.setParameterNormalized(kOutput, 0.123456789f);
    source.setParameterNormalized(kMix, -0.0f);
    source.setParameterNormalized(kSpeed, 0.37f);
    // begin() and end() come from two separate writes. They form one range only because the second
    // write refills the buffer in place.
    const Bytes chunk(source.getStateChunk().begin(), source.getStateChunk().end());

    ChunkPlugin target;
    // Leaves only the notifications that reading the chunk causes.
    target.notifications.clear();
    EXPECT_TRUE(target.read(chunk));
    EXPECT_EQ(target.valueBits(), source.valueBits());
    EXPECT_TRUE(target.resetRequested.load());
    ASSERT_EQ(target.notifications.size(), 3u);
    EXPECT_EQ(target.notifications[1].index, kMix);
    EXPECT_EQ(target.notifications[1].plainValue, 0.0f);
    EXPECT_EQ(target.notifications[2].plainValue, 4.0f);
    EXPECT_EQ(target.extraReads, 0) << "an empty extra block is not passed on";
    EXPECT_EQ(target.currentProgram, 0);
}

TEST(ReadChunk, ExtraBlockIsHandedToTheEffect) {
    ChunkPlugin source;
    source.extraToWrite = {9, 8, 7};
    const Bytes chunk(source.getStateChunk().begin(), source.getStateChunk().end());
    ChunkPlugin target;
    EXPECT_TRUE(target.read(chunk));
    EXPECT_EQ(target.extraReads, 1);
    EXPECT_EQ(target.extraRead, (Bytes{9, 8, 7}));
}

struct EntryCase {
    const char* what;
    Bytes chunk;
    // What setStateChunk returns. False does not mean that nothing changed: entries read before
    // the fault stay applied.
    bool accepted;
    float mix;  // normalized value of "mix" afterwards
};

class ReadEntries : public ::testing::TestWithParam<EntryCase> {};

TEST_P(ReadEntries, ChoosesTheStoredValue) {
    const EntryCase& c = GetParam();
    ChunkPlugin plugin;
    EXPECT_EQ(plugin.read(c.chunk), c.accepted) << c.what;
    // Compared by bits, because the negative zero case would pass with 0.0 under a float
    // comparison.
    EXPECT_EQ(bitsOf(plugin.getParameterNormalized(kMix)), bitsOf(c.mix))
        << c.what << ": " << plugin.getParameterNormalized(kMix);
    // A reset is requested only for an accepted chunk, even where a refused one has already
    // changed a value.
    EXPECT_EQ(plugin.resetRequested.load(), c.accepted) << c.what;
}

// Takes the writer by value because the chains end in a reference to a temporary; the copy lets
// the bytes be returned on their own.
Bytes chunkOf(ChunkWriter w) { return w.bytes; }

// From version 2 on, a normalized value within 0..1 wins if the plain value agrees with it. 25 and
// 0.2500001 agree, since the latter is 25.00001 on the plain scale; 25 and 0.9 do not, so 25/100
// is taken. A plain value that is not finite cannot contradict a usable normalized one. Without
// one, infinity is limited to the range and NaN skips the entry, leaving 0.5. An entry cut short
// changes nothing itself, but refuses the chunk.
INSTANTIATE_TEST_SUITE_P(
    Rules, ReadEntries,
    ::testing::Values(
        EntryCase{"version 1 takes the plain value",
                  chunkOf(ChunkWriter().header(1, 1).entry("mix", 25.0f).u32(0)), true, 0.25f},
        EntryCase{"version 0 takes the plain value",
                  chunkOf(ChunkWriter().header(0, 1).entry("mix", 75.0f)), true, 0.75f},
        EntryCase{"version 1 limits the plain value",
                  chunkOf(ChunkWriter().header(1, 1).entry("mix", 150.0f)), true, 1.0f},
        EntryCase{"agreeing values take the normalized one",
                  chunkOf(ChunkWriter().header(2, 1).entry("mix", 25.0f, 0.2500001f)), true,
                  0.2500001f},
        EntryCase{"disagreeing values take the plain one",
                  chunkOf(ChunkWriter().header(2, 1).entry("mix", 25.0f, 0.9f)), true, 0.25f},
        EntryCase{"the tolerance holds 0.0001 around zero",
                  chunkOf(ChunkWriter().header(2, 1).entry("mix", 0.00005f, 0.0f)), true, 0.0f},
        EntryCase{"just beyond the tolerance the plain value decides",
                  chunkOf(ChunkWriter().header(2, 1).entry("mix", 0.0002f, 0.0f)), true,
                  0.0002f / 100.0f},
        EntryCase{"normalized outside 0..1 takes the plain one",
                  chunkOf(ChunkWriter().header(2, 1).entry("mix", 100.0f, 1.5f)), true, 1.0f},
        EntryCase{"negative zero is kept",
                  chunkOf(ChunkWriter().header(2, 1).entry("mix", 0.0f, -0.0f)), true, -0.0f},
        EntryCase{"any version from 2 on carries normalized values",
                  chunkOf(ChunkWriter().header(0xFFFFFFFFu, 1).entry("mix", 25.0f, 0.9f)), true,
                  0.25f},
        EntryCase{"version 0x80000000 as well",
                  chunkOf(ChunkWriter().header(0x80000000u, 1).entry("mix", 30.0f, 0.3f)), true,
                  0.3f},
        EntryCase{"unknown ids are skipped",
                  chunkOf(ChunkWriter()
                              .header(2, 3)
                              .entry("unknown", 1.0f, 1.0f)
                              .entry("mix", 10.0f, 0.1f)
                              .entry("mixer", 90.0f, 0.9f)),
                  true, 0.1f},
        EntryCase{"ids match whole", chunkOf(ChunkWriter().header(2, 1).entry("mi", 90.0f, 0.9f)),
                  true, 0.5f},
        EntryCase{"the later of two entries wins",
                  chunkOf(ChunkWriter()
                              .header(2, 2)
                              .entry("mix", 10.0f, 0.1f)
                              .entry("mix", 20.0f, 0.2f)),
                  true, 0.2f},
        EntryCase{"NaN plain uses an in-range normalized value",
                  chunkOf(ChunkWriter().header(2, 1).entry("mix", NAN, 0.4f)), true, 0.4f},
        EntryCase{"NaN plain without a usable normalized value is skipped",
                  chunkOf(ChunkWriter().header(2, 1).entry("mix", NAN, 2.0f)), true, 0.5f},
        EntryCase{"NaN plain and NaN normalized are skipped",
                  chunkOf(ChunkWriter().header(2, 1).entry("mix", NAN, NAN)), true, 0.5f},
        EntryCase{"NaN plain in version 1 is skipped",
                  chunkOf(ChunkWriter().header(1, 1).entry("mix", NAN)), true, 0.5f},
        EntryCase{"infinite plain uses an in-range normalized value",
                  chunkOf(ChunkWriter().header(2, 1).entry("mix", INFINITY, 0.4f)), true, 0.4f},
        EntryCase{"infinite plain is limited otherwise",
                  chunkOf(ChunkWriter().header(2, 1).entry("mix", -INFINITY, -1.0f)), true, 0.0f},
        EntryCase{"infinite plain in version 1 is limited",
                  chunkOf(ChunkWriter().header(1, 1).entry("mix", INFINITY)), true, 1.0f},
        EntryCase{"count 0 in 16 bytes", chunkOf(ChunkWriter().header(2, 0).u32(0)), true, 0.5f},
        EntryCase{"count 0 in 12 bytes", chunkOf(ChunkWriter().header(2, 0)), true, 0.5f},
        EntryCase{"count larger than the entries applies those present",
                  chunkOf(ChunkWriter().header(2, 2).entry("mix", 10.0f, 0.1f)), false, 0.1f},
        EntryCase{"hostile count", chunkOf(ChunkWriter().header(2, 0xFFFFFFFFu).entry("mix", 10.0f, 0.1f)),
                  false, 0.1f},
        EntryCase{"id length beyond the end",
                  chunkOf(ChunkWriter().header(2, 1).raw({255, 'm', 'i', 'x'}).f32(1).f32(1)),
                  false, 0.5f},
        EntryCase{"normalized value cut off",
                  chunkOf(ChunkWriter().header(2, 1).entry("mix", 10.0f).raw({0, 0})), false,
                  0.5f},
        EntryCase{"wrong magic", chunkOf(ChunkWriter().raw({'V', 'O', 'K', 'Q'}).u32(2).u32(1).entry("mix", 10.0f, 0.1f)),
                  false, 0.5f},
        EntryCase{"11 bytes", chunkOf(ChunkWriter().raw({'V', 'O', 'K', 'P', 2, 0, 0, 0, 0, 0, 0})),
                  false, 0.5f},
        EntryCase{"empty", Bytes(), false, 0.5f}));

TEST(ReadChunk, NullDataIsRefused) {
    ChunkPlugin plugin;
    // The size would be enough for a header, so it is the null pointer that must cause the
    // refusal.
    EXPECT_FALSE(plugin.setStateChunk(nullptr, 100));
    EXPECT_FALSE(plugin.resetRequested.load());
}

TEST(ReadChunk, EveryCutOfAValidChunkIsHandled) {
    ChunkPlugin source;
    source.setParameterNormalized(kOutput, 0.1f);
    source.setParameterNormalized(kMix, 0.2f);
    source.setParameterNormalized(kSpeed, 0.3f);
    source.extraToWrite = {1, 2, 3, 4, 5};
    const Bytes full(source.getStateChunk().begin(), source.getStateChunk().end());
    // Ends of the three entries: 12 + 15, + 12, + 14.
    const size_t entryEnds[3] = {27, 39, 53};

    for (size_t length = 0; length <= full.size(); ++length) {
        ChunkPlugin target;
        target.notifications.clear();
        // A copy of exactly `length` bytes, so that reading past it is caught by sanitizers.
        std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<long>(length));
        // An empty vector may give a null pointer, so length 0 borrows a valid one: here the size
        // is tested, not the null check.
        const bool accepted = target.setStateChunk(length == 0 ? full.data() : cut.data(), length);
        // Each comparison counts as 0 or 1, so this is the number of whole entries: at length 40
        // the first two, at 53 all three.
        const size_t complete = (length >= entryEnds[0]) + (length >= entryEnds[1]) +
                                (length >= entryEnds[2]);
        // Acceptance depends on the entries alone. Cuts from 53 to 61 lose part or all of the
        // extra block and are still accepted, without passing it on.
        EXPECT_EQ(accepted, complete == 3) << length;
        EXPECT_EQ(target.notifications.size(), length < 12 ? 0u : complete) << length;
        for (size_t i = 0; i < 3; ++i) {
            // Chunk order equals parameter order here, so the first `complete` parameters carry
            // the source's values and the rest still hold a new plugin's defaults.
            const float expected = (length >= 12 && i < complete) ? source.getParameterNormalized(int32_t(i))
                                                                  : ChunkPlugin().getParameterNormalized(int32_t(i));
            EXPECT_EQ(bitsOf(target.getParameterNormalized(int32_t(i))), bitsOf(expected))
                << "length " << length << ", parameter " << i;
        }
        EXPECT_EQ(target.resetRequested.load(), accepted) << length;
        EXPECT_EQ(target.extraReads, length == full.size() ? 1 : 0) << length;
    }
}

struct ExtraCase {
    const char* what;
    Bytes tail;  // what follows the single "mix" entry
    int reads;
    // Compared only when `reads` is above 0.
    Bytes passed;
};

class ExtraBlock : public ::testing::TestWithParam<ExtraCase> {};

TEST_P(ExtraBlock, IsPassedOnOnlyWhenComplete) {
    const ExtraCase& c = GetParam();
    // 12 bytes of header and 12 of entry, so each tail begins at byte 24.
    Bytes chunk = ChunkWriter().header(2, 1).entry("mix", 10.0f, 0.1f).bytes;
    chunk.insert(chunk.end(), c.tail.begin(), c.tail.end());
    ChunkPlugin plugin;
    // Every tail is accepted: a damaged extra block costs only the block, not the parameter
    // values.
    EXPECT_TRUE(plugin.read(chunk)) << c.what;
    EXPECT_EQ(plugin.getParameterNormalized(kMix), 0.1f);
    EXPECT_EQ(plugin.extraReads, c.reads) << c.what;
    if (c.reads > 0) {
        EXPECT_EQ(plugin.extraRead, c.passed) << c.what;
    }
}

// A block counts only if all announced bytes are there: 2 announced with 3 present passes two, 5
// with 4 passes none. For 0xFFFFFFFF the data starts at 28, and 28 + 0xFFFFFFFF wraps in 32 bits
// to 27. That looks as if it lay inside the 32-byte chunk, so the check must not be made in 32
// bits.
INSTANTIATE_TEST_SUITE_P(
    Tails, ExtraBlock,
    ::testing::Values(
        ExtraCase{"no length field", {}, 0, {}},
        ExtraCase{"part of a length field", {3, 0, 0}, 0, {}},
        ExtraCase{"zero length", ChunkWriter().u32(0).bytes, 0, {}},
        ExtraCase{"complete block", ChunkWriter().u32(3).raw({7, 8, 9}).bytes, 1, {7, 8, 9}},
        ExtraCase{"bytes after the block are ignored", ChunkWriter().u32(2).raw({7, 8, 9}).bytes, 1,
                  {7, 8}},
        ExtraCase{"length 100 with 10 bytes", ChunkWriter().u32(100).raw({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}).bytes,
                  0, {}},
        ExtraCase{"length that would wrap a 32-bit position",
                  ChunkWriter().u32(0xFFFFFFFFu).raw({1, 2, 3, 4}).bytes, 0, {}},
        ExtraCase{"length just past the end", ChunkWriter().u32(5).raw({1, 2, 3, 4}).bytes, 0, {}}));

TEST(ReadChunk, HugeSizeReadsOnlyWhatTheChunkAnnounces) {
    // The positions must not overflow near the top of size_t; the reader stops
    // after the entries and the zero extra length.
    const Bytes chunk = ChunkWriter().header(2, 1).entry("mix", 10.0f, 0.1f).u32(0).bytes;
    ChunkPlugin plugin;
    // Only 12 + 12 + 4 = 28 bytes exist, so the count of 1 and the zero length must end the
    // reading, not the size.
    EXPECT_TRUE(plugin.setStateChunk(chunk.data(), std::numeric_limits<size_t>::max()));
    EXPECT_EQ(plugin.getParameterNormalized(kMix), 0.1f);
    EXPECT_EQ(plugin.extraReads, 0);
}

TEST(ReadChunk, AppliesInChunkOrderWithoutRollback) {
    // Entries in an order unlike the parameters', then a length byte of 200 with no id behind it,
    // which makes the third entry fail.
    const Bytes chunk = ChunkWriter()
                            .header(2, 3)
                            .entry("speed", 2.0f, 2.0f / 11.0f)
                            .entry("output", -6.0f, 0.5f)
                            .raw({200})
                            .bytes;
    ChunkPlugin plugin;
    plugin.notifications.clear();
    EXPECT_FALSE(plugin.read(chunk));
    // The two whole entries were applied as they were read, speed first, and the refusal does not
    // take them back.
    ASSERT_EQ(plugin.notifications.size(), 2u);
    EXPECT_EQ(plugin.notifications[0].index, kSpeed);
    EXPECT_EQ(plugin.notifications[1].index, kOutput);
    // -6 dB is (-6 + 24) / 36 = 0.5, so both stored values agree.
    EXPECT_EQ(plugin.getParameterNormalized(kOutput), 0.5f);
    EXPECT_EQ(plugin.extraReads, 0);
}

}  // namespace
}  // namespace vok
