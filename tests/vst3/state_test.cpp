// The VST 3 state: the VST 2.4 build's chunk, written at the stream's position and read back
// from it without a byte too many; streams that are cut, empty or hostile are refused and the
// instance stays as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "vst2/VstRig.h"
#include "vst3/Identity.h"
#include "vst3/Vst3Rig.h"

namespace vok::test {
namespace {

using namespace vst3;

// Program 21 with a few values moved, as both hosts set them.
constexpr int32_t kProgram = 21;
// The floats are compared as doubles further down. 0.25, 1 and 0 are exact in binary but 0.6f is
// not, so that entry shows whether a value comes back with exactly the float's bits.
constexpr std::pair<int32_t, float> kMoved[] = {{0, 0.25f}, {2, 1.0f}, {7, 0.6f}, {20, 0.0f}};

// Everything sits at offset 0, with the program change added first so that the moves come after
// it. 21 / 32.0 is 0.65625, and the divisor must stay floating point, as integer division would
// give 0. A failed ASSERT here leaves only this helper; the calling test runs on.
void moveVst3(Vst3Rig& rig) {
    ChangeList changes;
    changes.add(kProgramParamId, 0, kProgram / 32.0);
    for (const auto& [index, value] : kMoved) changes.add(static_cast<ParamID>(index), 0, value);
    ASSERT_EQ(rig.flush(changes), kResultOk);
}

// The normalized values of ids 0 to 21 in id order, so that two snapshots compare with a single
// equality.
std::vector<double> controllerValues(Vst3Rig& rig) {
    std::vector<double> values;
    for (ParamID id = 0; id < 22; ++id) values.push_back(rig.controller->getParamNormalized(id));
    return values;
}

// The fixed size is checked besides the equality because a change of format made to both builds at
// once would still leave the two chunks equal.
TEST(Vst3State, IsTheVst2ChunkForTheSameSettings) {
    VstRig vst2(48000.0f, 512, kProgram);
    for (const auto& [index, value] : kMoved) vst2.setParameter(index, value);
    Vst3Rig vst3;
    moveVst3(vst3);
    const std::vector<uint8_t> chunk = vst3.state();
    EXPECT_EQ(chunk.size(), 317u);
    EXPECT_EQ(chunk, vst2.chunk());
}

// The chunk is handed over twice, to the component and then to the controller through a stream of
// its own, and each side is checked by what it reports itself.
TEST(Vst3State, RoundTripsIntoAFreshInstanceAndItsController) {
    Vst3Rig source;
    moveVst3(source);
    const std::vector<uint8_t> chunk = source.state();
    Vst3Rig target;
    ASSERT_EQ(target.setState(chunk), kResultOk);
    EXPECT_EQ(target.state(), chunk);
    MemoryStream stream(chunk);
    ASSERT_EQ(target.controller->setComponentState(&stream), kResultOk);
    for (const auto& [index, value] : kMoved) {
        EXPECT_EQ(target.controller->getParamNormalized(static_cast<ParamID>(index)), value);
    }
}

TEST(Vst3State, IsWrittenAndReadAtTheStreamsPosition) {
    Vst3Rig rig;
    moveVst3(rig);
    const std::vector<uint8_t> chunk = rig.state();

    // A host's own header before and its other data after, as Ardour writes them.
    MemoryStream written(std::vector<uint8_t>(48, 0xAB));
    written.position = 48;
    ASSERT_EQ(rig.component->getState(&written), kResultOk);
    // This must hold before the comparisons below, since they read chunk.size() bytes from offset
    // 48: with a chunk of 317 bytes the stream has to be 365 long.
    ASSERT_EQ(written.bytes.size(), 48 + chunk.size());
    EXPECT_EQ(std::vector<uint8_t>(written.bytes.begin(), written.bytes.begin() + 48),
              std::vector<uint8_t>(48, 0xAB));
    EXPECT_TRUE(std::equal(chunk.begin(), chunk.end(), written.bytes.begin() + 48));

    // With four foreign bytes behind the chunk, a reader that runs to the end of the stream stops
    // at 369 instead of 365.
    written.bytes.insert(written.bytes.end(), {'C', 'o', 'n', 't'});
    written.position = 48;
    Vst3Rig other;
    ASSERT_EQ(other.component->setState(&written), kResultOk);
    EXPECT_EQ(written.position, 48 + chunk.size()) << "read past the chunk's end";
    EXPECT_EQ(other.state(), chunk);
}

TEST(Vst3State, ReadsAStreamThatDeliversLittleAtATime) {
    Vst3Rig source;
    moveVst3(source);
    // At 5 bytes a read, 317 bytes take 64 reads, the last of 2 bytes; at 64 they take five, the
    // last of 61. A reader that took one short read for the end of the stream would fail here.
    for (const int32_t limit : {1, 5, 64}) {
        MemoryStream stream(source.state());
        stream.chunkLimit = limit;
        Vst3Rig target;
        ASSERT_EQ(target.component->setState(&stream), kResultOk) << limit;
        EXPECT_EQ(target.state(), source.state()) << limit;
    }
}

TEST(Vst3State, HostileStreamsAreRefusedAndChangeNothing) {
    Vst3Rig source;
    moveVst3(source);
    const std::vector<uint8_t> good = source.state();
    auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + n); };
    // Overwrites bytes in place and keeps the length, so `at` plus the size of `with` must stay
    // within the good chunk.
    auto patched = [&](size_t at, std::vector<uint8_t> with) {
        std::vector<uint8_t> bytes = good;
        std::copy(with.begin(), with.end(), bytes.begin() + at);
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool failReads;
    };
    // The cuts fall at different depths: 11 bytes end one short of a complete four-byte count at
    // offset 8, and half of 317 is 158. The patched count, read as little-endian, is 2147483647.
    const Case cases[] = {
        {"empty", {}, false},
        {"three bytes", cut(3), false},
        {"header only, cut", cut(11), false},
        {"cut in the first entry", cut(14), false},
        {"cut in the middle", cut(good.size() / 2), false},
        {"cut before the last entry's values end", cut(good.size() - 9), false},
        {"not the magic", patched(0, {'V', 'O', 'K', 'Q'}), false},
        {"entry count beyond the bytes", patched(8, {0xFF, 0xFF, 0xFF, 0x7F}), false},
        {"id length beyond the bytes", patched(12, {0xFF}), false},
        {"a stream whose reads fail", good, true},
    };
    // Parameter 3 is set on the component and on the controller separately, so that both hold a
    // setting of their own which a refused stream must leave alone.
    Vst3Rig target;
    ChangeList changes;
    changes.add(3, 0, 0.8);
    ASSERT_EQ(target.flush(changes), kResultOk);
    target.controller->setParamNormalized(3, 0.8);
    const std::vector<uint8_t> before = target.state();
    const std::vector<double> viewBefore = controllerValues(target);
    // One target goes through all the cases without a reset, so damage done by one case also shows
    // in those after it. The controller gets a second stream because the component has already
    // read from the first.
    for (const Case& c : cases) {
        MemoryStream stream(c.bytes);
        stream.failReads = c.failReads;
        EXPECT_NE(target.component->setState(&stream), kResultOk) << c.what;
        EXPECT_EQ(target.state(), before) << c.what;
        MemoryStream again(c.bytes);
        again.failReads = c.failReads;
        EXPECT_NE(target.controller->setComponentState(&again), kResultOk) << c.what;
        EXPECT_EQ(controllerValues(target), viewBefore) << c.what;
    }
    EXPECT_EQ(target.component->setState(nullptr), kInvalidArgument);
    EXPECT_EQ(target.component->getState(nullptr), kInvalidArgument);
    EXPECT_EQ(target.controller->setComponentState(nullptr), kInvalidArgument);
}

}  // namespace
}  // namespace vok::test
