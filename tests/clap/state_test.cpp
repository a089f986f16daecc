// The state through CLAP's streams: the VST 2.4 build's chunk byte for byte and the bypass
// switch after it, read back in pieces as small as the host likes, saved twice alike, and
// refused with nothing changed when the stream is empty, cut, foreign or broken.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "clap/ClapRig.h"
#include "lv2/Renders.h"
#include "vst2/VstRig.h"

namespace vok::test {
namespace {

// Saves plug-in states through stream callbacks, loads them into other instances, and compares
// bytes and parameter values. A state is expected to be a VstRig's chunk passed through
// withSwitch, so that rig is the reference for the bytes. The function below reads ids 0 to 21;
// bypass, id 256, is checked on its own. The tests build their own hosts and rigs, because the
// rescans counts are compared with exact numbers. refusedStreams turns one good state into damaged
// ones, and small callbacks stand for streams that fail or stall.
std::vector<double> valuesOf(const ClapRig& rig) {
    std::vector<double> values;
    for (clap_id id = 0; id < 22; ++id) values.push_back(rig.value(id));
    return values;
}

TEST(ClapState, IsTheVstChunkForEveryProgram) {
    // Programs 0 to 32, each with a fresh instance, so that nothing left from the program before
    // can hide or cause a difference.
    for (int32_t program = 0; program < 33; ++program) {
        RecordingHost host;
        ClapRig clap(host);
        ASSERT_TRUE(clap.loadProgram(program));
        VstRig vst(48000.0f, 512, program);
        EXPECT_EQ(clap.save(), withSwitch(vst.chunk(), false)) << "program " << program;
    }
}

TEST(ClapState, RoundTripsInSmallPiecesAndSavesAlike) {
    RecordingHost host;
    ClapRig source(host);
    ASSERT_TRUE(source.loadProgram(21));
    EventList events;
    const clap_event_param_value_t change = paramValue(0, 21, 63.0);
    events.add(&change, sizeof change);
    source.extension<clap_plugin_params_t>("clap.params")
        ->flush(source.plugin, events.list(), nullptr);
    // Written in pieces of 23 bytes and read back in pieces of 17, the piece borders first meet at
    // byte 391, so neither side can lean on the other's pieces.
    const std::vector<uint8_t> saved = source.save(23);
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(source.save(), saved) << "a second save differs";

    RecordingHost otherHost;
    ClapRig copy(otherHost);
    ASSERT_TRUE(copy.load(saved, 17));
    EXPECT_EQ(valuesOf(copy), valuesOf(source));
    EXPECT_EQ(copy.value(21), 63.0);
    EXPECT_EQ(copy.save(1), saved);
    EXPECT_EQ(otherHost.rescans, 1) << "the host is told of the new values once";
}

struct Refused {
    const char* what;
    std::vector<uint8_t> bytes;
};

std::vector<Refused> refusedStreams(const std::vector<uint8_t>& good) {
    std::vector<Refused> cases = {{"empty", {}}};
    // A cut by the last byte alone is no case here: it leaves the chunk without its switch, which
    // KeepsTheBypassSwitchBesideTheChunk loads. `good` must hold at least 12 bytes, or the
    // unsigned good.size() - 12 wraps.
    for (size_t cut : {size_t{4}, size_t{11}, size_t{12}, good.size() / 2, good.size() - 12}) {
        cases.push_back({"cut", std::vector<uint8_t>(good.begin(), good.begin() + cut)});
    }
    std::vector<uint8_t> badSwitch(good.begin(), good.end() - 1);
    badSwitch.push_back(2);
    cases.push_back({"a switch that is neither off nor on", badSwitch});
    std::vector<uint8_t> longer = good;
    longer.push_back(1);
    cases.push_back({"bytes after the switch", longer});
    std::vector<uint8_t> foreign = good;
    foreign[0] = 'X';
    cases.push_back({"foreign magic", foreign});
    std::vector<uint8_t> tooMany = good;
    tooMany[8] = 200;  // more entries than the chunk holds
    cases.push_back({"entry count beyond the end", tooMany});
    std::vector<uint8_t> random(1u << 20);
    uint32_t state = 99;
    // The top byte is taken because the low bits of such a generator repeat quickly. Unsigned
    // wrap-around is defined, so the fixed seed 99 gives the same noise on each run, beginning
    // with byte 70.
    for (uint8_t& b : random) b = static_cast<uint8_t>((state = state * 1664525u + 1013904223u) >> 24);
    cases.push_back({"1 MiB of noise", random});
    std::vector<uint8_t> longRandom = good;
    longRandom.resize(1u << 20, 0x5A);
    cases.push_back({"a good chunk buried in a huge stream", longRandom});
    return cases;
}

TEST(ClapState, RefusesBadStreamsAndChangesNothing) {
    RecordingHost host;
    ClapRig rig(host);
    ASSERT_TRUE(rig.loadProgram(7));
    const std::vector<uint8_t> before = rig.save();
    const std::vector<double> values = valuesOf(rig);
    RecordingHost otherHost;
    ClapRig other(otherHost);
    // Program 30 against the rig's program 7: a refused load that had already stored part of the
    // stream would show in the values or the saved bytes.
    ASSERT_TRUE(other.loadProgram(30));
    const std::vector<uint8_t> good = other.save();

    for (const Refused& c : refusedStreams(good)) {
        EXPECT_FALSE(rig.load(c.bytes, 17)) << c.what;
        EXPECT_EQ(valuesOf(rig), values) << c.what;
        EXPECT_EQ(rig.save(), before) << c.what;
    }
    EXPECT_EQ(host.rescans, 1) << "only the program load told the host of new values";
}

int64_t failingRead(const clap_istream_t*, void*, uint64_t) { return -1; }
int64_t failingWrite(const clap_ostream_t*, const void*, uint64_t) { return -1; }
// Zero is no error code but no progress either, so a save that simply tries again would loop
// without end.
int64_t stuckWrite(const clap_ostream_t*, const void*, uint64_t) { return 0; }

TEST(ClapState, KeepsTheBypassSwitchBesideTheChunk) {
    RecordingHost host;
    ClapRig rig(host);
    ASSERT_TRUE(rig.loadProgram(4));
    EventList events;
    const clap_event_param_value_t on = paramValue(0, 256, 1.0);
    events.add(&on, sizeof on);
    rig.extension<clap_plugin_params_t>("clap.params")->flush(rig.plugin, events.list(), nullptr);
    const std::vector<uint8_t> saved = rig.save(3);
    VstRig vst(48000.0f, 512, 4);
    EXPECT_EQ(saved, withSwitch(vst.chunk(), true)) << "the chunk is the VST 2.4 build's";

    RecordingHost otherHost;
    ClapRig copy(otherHost);
    ASSERT_TRUE(copy.load(saved, 2));
    EXPECT_EQ(copy.value(256), 1.0);
    EXPECT_EQ(copy.save(), saved);
    // The copy's bypass is on at this point, so the load has to turn it off itself; a chunk
    // without the switch means off, not unchanged.
    ASSERT_TRUE(copy.load(vst.chunk())) << "a state that holds the chunk alone";
    EXPECT_EQ(copy.value(256), 0.0);
}

TEST(ClapState, BrokenStreamsAreRefused) {
    RecordingHost host;
    ClapRig rig(host);
    const auto* state = rig.extension<clap_plugin_state_t>("clap.state");
    const clap_istream_t badIn = {nullptr, failingRead};
    const clap_ostream_t badOut = {nullptr, failingWrite};
    const clap_ostream_t stuckOut = {nullptr, stuckWrite};
    EXPECT_FALSE(state->load(rig.plugin, &badIn));
    EXPECT_FALSE(state->save(rig.plugin, &badOut));
    EXPECT_FALSE(state->save(rig.plugin, &stuckOut));
    EXPECT_FALSE(state->load(rig.plugin, nullptr));
    EXPECT_FALSE(state->save(rig.plugin, nullptr));
}

TEST(ClapState, LoadsWhileActiveAndTheNextBlockStartsAfresh) {
    RecordingHost host;
    ClapRig rig(host);
    ASSERT_TRUE(rig.activate(48000.0, 1, 256));
    RecordingHost otherHost;
    ClapRig other(otherHost);
    ASSERT_TRUE(other.loadProgram(2));
    // The load comes between activate and process, so the block below is the first one to run with
    // the new values.
    ASSERT_TRUE(rig.load(other.save()));
    Stereo in = makePlucks(256), out = silence(256);
    float* inputs[2] = {in.left.data(), in.right.data()};
    float* outputs[2] = {out.left.data(), out.right.data()};
    EventList none;
    EXPECT_EQ(rig.process(inputs, outputs, 256, nullptr, none), CLAP_PROCESS_CONTINUE);
    EXPECT_EQ(rig.value(21), other.value(21));
}

}  // namespace
}  // namespace vok::test
