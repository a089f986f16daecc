// The CLAP build sounds as the VST 2.4 build: every factory program, loaded as a CLAP preset,
// renders the same input in the same varied blocks bit for bit alike, with parameter changes at
// frames inside blocks (which a VST host makes by cutting its blocks there), with the transport
// told at every block and by transport events inside blocks, and with no transport at all.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "clap/ClapRig.h"
#include "engine/Vesperine.h"
#include "framework/TransportInfo.h"
#include "lv2/Renders.h"
#include "presets/FactoryBank.h"
#include "presets/ProgramTestName.h"
#include "vst2/VstRig.h"

namespace vok::test {
namespace {

constexpr size_t kFrames = 32768;
constexpr double kTempo = 200.0;

const Stereo& input() {
    static const Stereo plucks = makePlucks(kFrames);
    return plucks;
}

struct Change {
    clap_id id;
    double value;
};

// Plain values in turn: feedback, mix, speed division, output gain, mode, an amount.
constexpr Change kChanges[] = {{21, 70.0}, {3, 80.0}, {20, 3.0}, {0, -3.5}, {2, 1.0}, {9, 55.0}};

// One block's happenings at their frames, in time order.
struct Happening {
    uint32_t at;
    bool transport;
    Change change;
};

std::vector<Happening> happeningsOf(size_t block, uint32_t frames, bool told) {
    std::vector<Happening> list;
    if (frames >= 3 && block % 4 == 1) list.push_back({frames / 3, false, kChanges[block / 4 % 6]});
    if (told && frames >= 2 && block % 5 == 2) list.push_back({frames / 2, true, {}});
    if (frames >= 2 && block % 7 == 3) list.push_back({frames - 1, false, kChanges[block % 6]});
    return list;
}

double fixedBeat(double beat) {
    return static_cast<double>(static_cast<clap_beattime>(beat * CLAP_BEATTIME_FACTOR)) /
           CLAP_BEATTIME_FACTOR;
}

Stereo renderClap(int32_t program, bool told) {
    RecordingHost host;
    ClapRig rig(host);
    EXPECT_TRUE(rig.loadProgram(program));
    EXPECT_TRUE(rig.activate(kSampleRate, 1, kLongestBlock));
    Stereo in = input(), out = silence(kFrames);
    EventList events;
    forEachBlock(kFrames, [&](size_t b, size_t offset, uint32_t n) {
        events.clear();
        for (const Happening& h : happeningsOf(b, n, told)) {
            if (h.transport) {
                const clap_event_transport_t t =
                    playingTransport(h.at, kTempo, beatAt(offset + h.at, kTempo));
                events.add(&t, sizeof t);
            } else {
                const clap_event_param_value_t e = paramValue(h.at, h.change.id, h.change.value);
                events.add(&e, sizeof e);
            }
        }
        const clap_event_transport_t start = playingTransport(0, kTempo, beatAt(offset, kTempo));
        float* inputs[2] = {in.left.data() + offset, in.right.data() + offset};
        float* outputs[2] = {out.left.data() + offset, out.right.data() + offset};
        EXPECT_EQ(rig.process(inputs, outputs, n, told ? &start : nullptr, events),
                  CLAP_PROCESS_CONTINUE);
    });
    return out;
}

// The VST host cuts its blocks where the CLAP host's events lie and answers each part with the
// transport where it stands.
Stereo renderVstCut(int32_t program, bool told) {
    const Vesperine layout;
    VstRig vst(static_cast<float>(kSampleRate), static_cast<int32_t>(kLongestBlock), program);
    Stereo in = input(), out = silence(kFrames);
    forEachBlock(kFrames, [&](size_t b, size_t offset, uint32_t n) {
        TransportInfo transport;
        transport.playing = transport.tempoValid = transport.ppqPosValid = true;
        transport.tempo = kTempo;
        transport.ppqPos = fixedBeat(beatAt(offset, kTempo));
        uint32_t done = 0;
        auto run = [&](uint32_t until) {
            if (until == done) return;
            VstTimeInfo info = {};
            info.samplePos = transport.samplePos;
            info.sampleRate = kSampleRate;
            info.tempo = transport.tempo;
            info.ppqPos = transport.ppqPos;
            info.flags = kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid | kVstBarsValid;
            float* inputs[2] = {in.left.data() + offset + done, in.right.data() + offset + done};
            float* outputs[2] = {out.left.data() + offset + done, out.right.data() + offset + done};
            vst.process(inputs, outputs, static_cast<int32_t>(until - done), told ? &info : nullptr);
            rollTransport(transport, until - done, kSampleRate);
            done = until;
        };
        for (const Happening& h : happeningsOf(b, n, told)) {
            run(h.at);
            if (h.transport) {
                transport.ppqPos = fixedBeat(beatAt(offset + h.at, kTempo));
                transport.samplePos = 0.0;
            } else {
                const ParameterInfo& info = layout.parameters[h.change.id];
                vst.setParameter(static_cast<int32_t>(h.change.id),
                                 plainToNormalized(info, static_cast<float>(h.change.value)));
            }
        }
        run(n);
    });
    return out;
}

class ClapSoundEquality : public ::testing::TestWithParam<int32_t> {};

TEST_P(ClapSoundEquality, WithTheTransportPlaying) {
    const Stereo vst = renderVstCut(GetParam(), true);
    const Stereo clap = renderClap(GetParam(), true);
    EXPECT_GT(firstAbove(vst, 0, 0.01f), -1) << "the render is silent";
    EXPECT_EQ(firstDifference(vst, clap), -1);
}

TEST_P(ClapSoundEquality, WithoutTransport) {
    EXPECT_EQ(firstDifference(renderVstCut(GetParam(), false), renderClap(GetParam(), false)), -1);
}

INSTANTIATE_TEST_SUITE_P(EveryFactoryProgram, ClapSoundEquality,
                         ::testing::Range(0, static_cast<int32_t>(makeFactoryBank().size())),
                         programTestName);

}  // namespace
}  // namespace vok::test
