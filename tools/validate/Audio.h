// Stereo signals, the block patterns a host feeds them in, rendering through an
// instance with the checks every block gets, and the analysis of what came out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Host.h"

namespace validate {

struct Stereo {
    std::vector<float> left, right;

    Stereo() = default;
    explicit Stereo(size_t frames) : left(frames, 0.0f), right(frames, 0.0f) {}
    size_t frames() const { return left.size(); }
};

// Small deterministic generator, the same sequence on every target.
class Random {
public:
    explicit Random(uint32_t seed) : state(seed ? seed : 1u) {}
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    float unit() { return static_cast<float>(next() >> 8) / 16777216.0f; }  // [0, 1)
    int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }

private:
    uint32_t state;
};

// Noise at `amplitude`, in bursts of 60 ms every 150 ms so that echoes have gaps to land in.
Stereo burstNoise(size_t frames, double sampleRate, uint32_t seed, float amplitude = 0.5f);
// A mixture of NaN, infinities, huge, subnormal and ordinary samples.
Stereo hostileSignal(size_t frames, uint32_t seed);

// The sizes of successive host blocks.
class BlockPlan {
public:
    static BlockPlan fixed(int frames) { return BlockPlan(frames, frames, 0); }
    // Sizes spread over 1..largest with as many short as long blocks.
    static BlockPlan varying(int largest, uint32_t seed) { return BlockPlan(1, largest, seed); }
    int next();
    int largest() const { return hi; }

private:
    BlockPlan(int lo, int hi, uint32_t seed) : lo(lo), hi(hi), random(seed) {}
    int lo, hi;
    Random random;
};

enum class Layout {
    Separate,       // distinct input and output buffers
    InPlace,        // the outputs are the input buffers
    SharedOutputs,  // both outputs point at one scratch buffer
};

// What rendering noticed besides the samples.
struct RenderStats {
    long blocks = 0;
    long allocations = 0;        // inside processReplacing
    long unwritten = 0;          // output samples the plug-in left untouched
    long inputsChanged = 0;      // input samples the plug-in overwrote
    long extraTimeRequests = 0;  // audioMasterGetTime beyond one per block

    std::string problems() const;  // empty when nothing is wrong
};

// Host-side buffers sized for the largest block; reused from render to render so
// that nothing is allocated around the processing calls.
class Renderer {
public:
    explicit Renderer(int largestBlock = 8192);
    // Feeds `input` block by block; `beforeBlock` runs before each block with its index.
    template <class BeforeBlock>
    Stereo render(Instance& instance, const Stereo& input, BlockPlan plan, RenderStats& stats,
                  BeforeBlock&& beforeBlock, Layout layout = Layout::Separate);
    Stereo render(Instance& instance, const Stereo& input, BlockPlan plan, RenderStats& stats,
                  Layout layout = Layout::Separate) {
        return render(
            instance, input, plan, stats, [](long) {}, layout);
    }

private:
    void processBlock(Instance& instance, const Stereo& input, size_t offset, int frames, Stereo& output,
                      RenderStats& stats, Layout layout);
    int largest;
    std::vector<float> inL, inR, outL, outR, keepL, keepR;
};

template <class BeforeBlock>
Stereo Renderer::render(Instance& instance, const Stereo& input, BlockPlan plan, RenderStats& stats,
                        BeforeBlock&& beforeBlock, Layout layout) {
    Stereo output(input.frames());
    size_t offset = 0;
    for (long block = 0; offset < input.frames(); ++block) {
        int frames = plan.next();
        if (frames > largest) frames = largest;
        if (static_cast<size_t>(frames) > input.frames() - offset)
            frames = static_cast<int>(input.frames() - offset);
        beforeBlock(block);
        processBlock(instance, input, offset, frames, output, stats, layout);
        offset += static_cast<size_t>(frames);
    }
    return output;
}

// Sample faults of a signal, counted from frame `from` on.
struct Faults {
    long nonFinite = 0, overRange = 0, subnormal = 0;
    float peak = 0.0f;

    bool any() const { return nonFinite || overRange || subnormal; }
    std::string describe() const;
};
Faults analyse(const Stereo& signal, size_t from = 0);

// Largest magnitude from frame `from` on.
float peakFrom(const Stereo& signal, size_t from);

// Bit-for-bit equality; `firstDifference` receives the first differing frame.
bool identical(const Stereo& a, const Stereo& b, size_t* firstDifference = nullptr);

// Level in dBFS of a linear magnitude, as text ("-inf" for 0).
std::string dbfs(double magnitude);

}  // namespace validate
