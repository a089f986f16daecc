/*
 * Renders a whole input through a VST or LV2 instance and compares or scans the results. Both
 * paths take their cuts from forEachBlock and their beats from beatAt, so block borders and
 * transport agree. The LV2 overloads all end in runBlocks, which connects the audio, rewrites the
 * time events and runs, in that order, for each block.
 */
#include "lv2/Renders.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <iterator>

#include "presets/FactoryBank.h"
#include "vst2/VstRig.h"

namespace vok::test {

namespace {

// The twelve sizes add up to 2129 frames before the cycle repeats, so the 3000-frame pluck spacing
// falls at varying places within the blocks.
constexpr uint32_t kBlockSizes[] = {1, 7, 64, 3, 500, 128, 33, 1, 255, kLongestBlock, 17, 96};

// Stricter than ==: 0.0f and -0.0f differ, while two NaNs with the same bits match.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

Stereo silence(size_t frames) { return {std::vector<float>(frames), std::vector<float>(frames)}; }

Stereo makePlucks(size_t frames) {
    Stereo s = silence(frames);
    constexpr size_t kEvery = 3000;
    // A fixed seed makes each call return the same signal, which comparing separate renders
    // depends on.
    uint32_t noise = 0x2545F491u;
    float tone = 0.0f, burst = 0.0f;
    for (size_t i = 0; i < frames / 3; ++i) {
        if (i % kEvery == 0) {
            tone = 0.6f;
            // Even plucks get the weak burst and odd ones the strong: frame 0 starts at 0.15,
            // frame 3000 at 0.4.
            burst = (i / kEvery) % 2 ? 0.4f : 0.15f;
        }
        noise = noise * 1664525u + 1013904223u;
        // Reading the 32 bits as signed and scaling by 2^-31 gives noise from -1 to 1.
        const float white = static_cast<float>(static_cast<int32_t>(noise)) * 0x1p-31f;
        const float sine = static_cast<float>(std::sin(2.0 * M_PI * 330.0 * static_cast<double>(i) / kSampleRate));
        s.left[i] = tone * sine + burst * white;
        // A quieter tone and inverted noise keep the channels different, so swapped channels would
        // show.
        s.right[i] = 0.7f * tone * sine - burst * white;
        tone *= 0.9995f;
        burst *= 0.995f;
    }
    return s;
}

uint32_t blockSize(size_t index) { return kBlockSizes[index % std::size(kBlockSizes)]; }

// At 120 bpm, frame 24000 gives 24000 * 120 / (60 * 48000) = beat 1.
double beatAt(size_t frame, float bpm) {
    return static_cast<double>(frame) * bpm / (60.0 * kSampleRate);
}

Stereo renderVst(int32_t program, const Stereo& input, const HostTime& time) {
    VstRig vst(static_cast<float>(kSampleRate), static_cast<int32_t>(kLongestBlock), program);
    Stereo in = input, out = silence(input.frames());
    forEachBlock(in.frames(), [&](size_t, size_t offset, uint32_t n) {
        float* inputs[2] = {in.left.data() + offset, in.right.data() + offset};
        float* outputs[2] = {out.left.data() + offset, out.right.data() + offset};
        VstTimeInfo info = {};
        info.samplePos = static_cast<double>(offset);
        info.sampleRate = kSampleRate;
        info.tempo = time.bpm;
        info.ppqPos = beatAt(offset, time.bpm);
        info.flags = kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid;
        vst.process(inputs, outputs, static_cast<int32_t>(n), time.told ? &info : nullptr);
    });
    return out;
}

Stereo renderLv2(int32_t program, const Stereo& input, const HostTime& time) {
    // An empty Tell selects the other overload and leaves the time port unconnected.
    if (!time.told) return renderLv2(program, input, Tell());
    return renderLv2(program, input, [&](TimeEvents& events, size_t offset) {
        if (offset == 0 || !time.onlyFirstBlock) {
            events.add({0, 1.0f, time.bpm, beatAt(offset, time.bpm)});
        }
    });
}

Stereo renderLv2(int32_t program, const Stereo& input, const Tell& tell) {
    Lv2Rig lv2(kSampleRate);
    lv2.setProgram(program);
    if (tell) lv2.connectTime();
    lv2.activate();
    Stereo in = input, out = silence(input.frames());
    runBlocks(lv2, in, out, tell);
    return out;
}

void runBlocks(Lv2Rig& rig, Stereo& in, Stereo& out, const Tell& tell) {
    forEachBlock(in.frames(), [&](size_t, size_t offset, uint32_t n) {
        rig.connectAudio(in.left.data() + offset, in.right.data() + offset,
                         out.left.data() + offset, out.right.data() + offset);
        // Without this, positions from the previous block would be sent again.
        rig.time.clear();
        if (tell) tell(rig.time, offset);
        rig.run(n);
    });
}

long firstDifference(const Stereo& a, const Stereo& b) {
    // Renders of unequal length count as differing from frame 0; -1 is kept for equal ones.
    if (a.frames() != b.frames()) return 0;
    for (size_t i = 0; i < a.frames(); ++i) {
        if (!sameBits(a.left[i], b.left[i]) || !sameBits(a.right[i], b.right[i])) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

long firstAbove(const Stereo& s, size_t from, float level) {
    for (size_t i = from; i < s.frames(); ++i) {
        // The comparison is strict, and a NaN is never above the level; allFinite is the check
        // that finds those.
        if (std::fabs(s.left[i]) > level || std::fabs(s.right[i]) > level) return static_cast<long>(i);
    }
    return -1;
}

bool allFinite(const Stereo& s) {
    for (size_t i = 0; i < s.frames(); ++i) {
        if (!std::isfinite(s.left[i]) || !std::isfinite(s.right[i])) return false;
    }
    return true;
}

}  // namespace vok::test
