/*
 * Generates test signals, renders them block by block through an instance and examines the result.
 * processBlock surrounds each processing call with checks: it marks the outputs, keeps copies of
 * the inputs, counts allocations and time requests, and adds what it finds to RenderStats. Signal
 * faults such as NaN or excess level are judged separately, by analyse on the finished signal.
 * Sample comparisons that must be exact work on bits, since NaN never equals itself.
 */
#include "Audio.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "AllocationCounter.h"

namespace validate {

namespace {

// A quiet NaN with a payload no arithmetic produces: marks output samples not yet written.
constexpr uint32_t kSentinelBits = 0x7FA5A5A5u;

float sentinel() {
    float value;
    std::memcpy(&value, &kSentinelBits, sizeof value);
    return value;
}

// Compares bits, as == is false for any NaN and isnan would also match NaNs the plug-in wrote
// itself.
bool isSentinel(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits == kSentinelBits;
}

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

Stereo burstNoise(size_t frames, double sampleRate, uint32_t seed, float amplitude) {
    Stereo signal(frames);
    Random random(seed);
    // At 48000 Hz the period is 7201 frames and the burst 2881. The added 1 keeps the period above
    // zero, so the modulo below is valid at very low rates.
    const size_t period = static_cast<size_t>(0.150 * sampleRate) + 1;
    const size_t burst = static_cast<size_t>(0.060 * sampleRate) + 1;
    for (size_t i = 0; i < frames; ++i) {
        const bool on = i % period < burst;
        // Random numbers are drawn only inside bursts, left before right; changing that order
        // changes the signal for a given seed.
        signal.left[i] = on ? amplitude * (2.0f * random.unit() - 1.0f) : 0.0f;
        signal.right[i] = on ? amplitude * (2.0f * random.unit() - 1.0f) : 0.0f;
    }
    return signal;
}

Stereo hostileSignal(size_t frames, uint32_t seed) {
    static const float kValues[] = {std::numeric_limits<float>::quiet_NaN(),
                                    -std::numeric_limits<float>::quiet_NaN(),
                                    std::numeric_limits<float>::infinity(),
                                    -std::numeric_limits<float>::infinity(),
                                    FLT_MAX,
                                    -FLT_MAX,
                                    1e30f,
                                    -1e20f,
                                    1e6f,
                                    1e-40f,
                                    -1e-45f,
                                    FLT_MIN};
    const int kinds = static_cast<int>(sizeof kValues / sizeof kValues[0]);
    Stereo signal(frames);
    Random random(seed);
    for (size_t i = 0; i < frames; ++i) {
        for (float* sample : {&signal.left[i], &signal.right[i]}) {
            // With 12 special values pick runs from 0 to 23, so about half the samples are special
            // and the rest ordinary noise in [-1, 1).
            const int pick = random.below(2 * kinds);
            *sample = pick < kinds ? kValues[pick] : 2.0f * random.unit() - 1.0f;
        }
    }
    return signal;
}

int BlockPlan::next() {
    // A fixed plan returns here without drawing a random number.
    if (lo == hi) return lo;
    // Log-uniform: as many blocks of 1..8 frames as of 1024..8192.
    const double octaves = std::log2(static_cast<double>(hi) / lo);
    // For sizes from 1 to 8192 there are 13 octaves; a draw of 0.5 gives 2^6.5, about 90.5, cut to
    // 90 frames.
    const double size = lo * std::exp2(octaves * random.unit());
    const int frames = static_cast<int>(size);
    return frames < lo ? lo : frames > hi ? hi : frames;
}

// Joins the non-zero counts with commas, so an empty result means that nothing was noticed.
std::string RenderStats::problems() const {
    std::string text;
    auto add = [&](long count, const char* what) {
        if (!count) return;
        if (!text.empty()) text += ", ";
        text += std::to_string(count) + " " + what;
    };
    add(allocations, "allocations in processReplacing");
    add(unwritten, "output samples not written");
    add(inputsChanged, "input samples overwritten");
    add(extraTimeRequests, "extra time requests");
    return text;
}

// Allocates every buffer up front; a block passed to processBlock must not exceed this size.
Renderer::Renderer(int largestBlock)
    : largest(largestBlock),
      inL(static_cast<size_t>(largestBlock)),
      inR(static_cast<size_t>(largestBlock)),
      outL(static_cast<size_t>(largestBlock)),
      outR(static_cast<size_t>(largestBlock)),
      keepL(static_cast<size_t>(largestBlock)),
      keepR(static_cast<size_t>(largestBlock)) {}

// Runs one block and copies its result to the same offset in output. The caller keeps offset +
// frames within both signals.
void Renderer::processBlock(Instance& instance, const Stereo& input, size_t offset, int frames,
                            Stereo& output, RenderStats& stats, Layout layout) {
    const size_t n = static_cast<size_t>(frames);
    // The plug-in works on copies, so the caller's input survives even when it is overwritten.
    std::memcpy(inL.data(), input.left.data() + offset, n * sizeof(float));
    std::memcpy(inR.data(), input.right.data() + offset, n * sizeof(float));
    float* inputs[2] = {inL.data(), inR.data()};
    float* outputs[2] = {outL.data(), outR.data()};
    // In place, the outputs hold the input samples from the start, so neither markers nor
    // comparison copies can be used.
    if (layout == Layout::InPlace) {
        outputs[0] = inL.data();
        outputs[1] = inR.data();
    } else {
        // Both channels now land in outL; outR is still marked but not handed over.
        if (layout == Layout::SharedOutputs) outputs[1] = outL.data();
        std::fill(outL.begin(), outL.begin() + frames, sentinel());
        std::fill(outR.begin(), outR.begin() + frames, sentinel());
        std::memcpy(keepL.data(), inL.data(), n * sizeof(float));
        std::memcpy(keepR.data(), inR.data(), n * sizeof(float));
    }

    const long requestsBefore = instance.timeRequests.load();
    {
        // The scope encloses the processing call alone. It sees allocations made on this thread,
        // not those of threads the plug-in may run.
        AllocationScope scope;
        instance.process(inputs, outputs, frames);
        stats.allocations += scope.count();
    }
    const long requests = instance.timeRequests.load() - requestsBefore;
    // One time request per block is accepted; three requests in a block add two.
    if (requests > 1) stats.extraTimeRequests += requests - 1;
    ++stats.blocks;

    const float* resultL = outputs[0];
    const float* resultR = outputs[1];
    for (size_t i = 0; i < n; ++i) {
        if (layout != Layout::InPlace) {
            // The right channel is checked only when it has its own buffer; with shared outputs
            // the same sample would be counted twice.
            stats.unwritten +=
                isSentinel(resultL[i]) + (layout == Layout::Separate && isSentinel(resultR[i]));
            // A bitwise comparison, so unchanged NaN input is not mistaken for an overwritten
            // sample.
            stats.inputsChanged += !sameBits(inL[i], keepL[i]) + !sameBits(inR[i], keepR[i]);
        }
        output.left[offset + i] = resultL[i];
        output.right[offset + i] = resultR[i];
    }
}

std::string Faults::describe() const {
    char text[160];
    std::snprintf(text, sizeof text, "%ld non-finite, %ld beyond 1.0, %ld subnormal samples, peak %g",
                  nonFinite, overRange, subnormal, static_cast<double>(peak));
    return text;
}

// Counts samples, not frames, so a frame bad in both channels counts twice. A start beyond the end
// yields no faults and peak 0.
Faults analyse(const Stereo& signal, size_t from) {
    Faults faults;
    for (const std::vector<float>* channel : {&signal.left, &signal.right}) {
        for (size_t i = from; i < channel->size(); ++i) {
            const float x = (*channel)[i];
            if (!std::isfinite(x)) {
                ++faults.nonFinite;
                // NaN and infinity are counted once and kept out of the range count and the peak,
                // so the peak stays finite.
                continue;
            }
            const float magnitude = std::fabs(x);
            if (magnitude > 1.0f) ++faults.overRange;
            if (std::fpclassify(x) == FP_SUBNORMAL) ++faults.subnormal;
            if (magnitude > faults.peak) faults.peak = magnitude;
        }
    }
    return faults;
}

float peakFrom(const Stereo& signal, size_t from) {
    float peak = 0.0f;
    for (const std::vector<float>* channel : {&signal.left, &signal.right})
        for (size_t i = from; i < channel->size(); ++i) {
            const float magnitude = std::fabs((*channel)[i]);
            if (!(magnitude <= peak)) peak = magnitude;  // NaN counts as loud
        }
    return peak;
}

// Stricter than ==: 0.0 and -0.0 differ, while NaNs with the same bits are equal.
bool identical(const Stereo& a, const Stereo& b, size_t* firstDifference) {
    const size_t frames = a.frames() < b.frames() ? a.frames() : b.frames();
    for (size_t i = 0; i < frames; ++i) {
        if (!sameBits(a.left[i], b.left[i]) || !sameBits(a.right[i], b.right[i])) {
            if (firstDifference) *firstDifference = i;
            return false;
        }
    }
    // If one signal is a prefix of the other, the first difference is the shorter length: 100
    // against 120 frames gives 100.
    if (a.frames() != b.frames()) {
        if (firstDifference) *firstDifference = frames;
        return false;
    }
    return true;
}

std::string dbfs(double magnitude) {
    // The negated test also catches NaN. Zero becomes "-inf dBFS", while NaN and negative values
    // become "NaN"; 0.5 goes on to give "-6.0 dBFS".
    if (!(magnitude > 0.0)) return magnitude == 0.0 ? "-inf dBFS" : "NaN";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f dBFS", 20.0 * std::log10(magnitude));
    return text;
}

}  // namespace validate
