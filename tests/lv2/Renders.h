// Whole renders through either build: the same input cut into the same varied host blocks,
// the same program, and the transport told the same way to both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lv2/Lv2Rig.h"
#include "lv2/TimeEvents.h"

namespace vok::test {

constexpr double kSampleRate = 48000.0;
// The longest of the host's blocks, longer than the effect's sub-blocks.
constexpr uint32_t kLongestBlock = 1024;

struct Stereo {
    std::vector<float> left, right;
    size_t frames() const { return left.size(); }
};

Stereo silence(size_t frames);
// Plucked tones with noise bursts every 3000 frames over the first third, then silence for
// the echoes to sound in.
Stereo makePlucks(size_t frames);

// The host's block sizes in turn: single frames, odd sizes and longer blocks.
uint32_t blockSize(size_t index);

// Cuts `frames` frames into the host's blocks: block(index, first frame, frames) for each.
template <typename Block>
void forEachBlock(size_t frames, Block block) {
    size_t offset = 0;
    for (size_t b = 0; offset < frames; ++b) {
        const size_t left = frames - offset;
        const uint32_t n = left < blockSize(b) ? static_cast<uint32_t>(left) : blockSize(b);
        block(b, offset, n);
        offset += n;
    }
}

// What the host tells of its transport: nothing, or playing at `bpm` from beat 0. A VST host
// answers every block; the LV2 host sends a position at frame 0 of every block or, like
// jalv, only of the first one.
struct HostTime {
    bool told = false;
    float bpm = 120.0f;
    bool onlyFirstBlock = false;
};
constexpr HostTime kNoHostTime{};
constexpr HostTime playingAt(float bpm) { return {true, bpm, false}; }
constexpr HostTime startedAt(float bpm) { return {true, bpm, true}; }

// The beat at `frame` of a transport started at beat 0.
double beatAt(size_t frame, float bpm);

// Fresh instances, program `program` of the factory bank chosen as each format's host
// chooses it: effSetProgram, or the program's values in the control ports before activate.
Stereo renderVst(int32_t program, const Stereo& input, const HostTime& time);
Stereo renderLv2(int32_t program, const Stereo& input, const HostTime& time);

// Writes the time port before each block, given the block's first frame.
using Tell = std::function<void(TimeEvents&, size_t)>;
// With the time port written by `tell`, or left unconnected when `tell` is empty.
Stereo renderLv2(int32_t program, const Stereo& input, const Tell& tell);
// Runs an activated rig over `in` in the host's blocks, writing `out`, which may be `in`
// itself.
void runBlocks(Lv2Rig& rig, Stereo& in, Stereo& out, const Tell& tell = nullptr);

// The first frame at which two renders differ in any bit of either channel, or -1.
long firstDifference(const Stereo& a, const Stereo& b);
// The first frame from `from` on whose sample in either channel exceeds `level`, or -1.
long firstAbove(const Stereo& s, size_t from, float level);
bool allFinite(const Stereo& s);

}  // namespace vok::test
