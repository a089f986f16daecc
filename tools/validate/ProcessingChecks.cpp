// Processing over every sample rate a host may announce, valid or not, and every
// block size: finite output within ±1.0 and free of subnormals, the same samples
// for every block size and after every reset, and silence once the tail has passed.
#include <cmath>
#include <limits>

#include "Audio.h"
#include "CheckSupport.h"
#include "Checks.h"

namespace validate {

namespace {

const float kValidRates[] = {8000.0f, 22050.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 192000.0f, 384000.0f};
const int kBlockSizes[] = {1, 2, 7, 31, 32, 63, 64, 65, 127, 128, 511, 512, 1024, 4096, 8192};
constexpr int kLargestBlock = 8192;
constexpr int kReferenceBlock = 64;

// Below the smallest step of 24-bit audio.
const float kSilence = std::ldexp(1.0f, -24);

std::string rateName(float rate) {
    if (std::isnan(rate)) return "NaN Hz";
    if (std::isinf(rate)) return rate > 0 ? "+inf Hz" : "-inf Hz";
    return format("%.0f Hz", static_cast<double>(rate));
}

// Renders the input with every block size and with varying blocks, each after a
// reset, and compares every render with the one in 64-frame blocks.
void blockSizes(Instance& instance, Renderer& renderer, const Stereo& input, uint32_t seed,
                Findings& findings) {
    instance.settle();
    RenderStats referenceStats;
    const Stereo reference =
        renderer.render(instance, input, BlockPlan::fixed(kReferenceBlock), referenceStats);
    auto judge = [&](const Stereo& output, const RenderStats& stats, const std::string& what) {
        const Faults faults = analyse(output);
        if (faults.any()) findings.add(what + ": " + faults.describe());
        if (!stats.problems().empty()) findings.add(what + ": " + stats.problems());
        size_t frame = 0;
        if (!identical(output, reference, &frame))
            findings.add(format("%s differs from 64-frame blocks from frame %zu on", what.c_str(), frame));
    };
    judge(reference, referenceStats, "64-frame blocks");
    for (int block : kBlockSizes) {
        if (block == kReferenceBlock) continue;
        instance.restart();
        RenderStats stats;
        judge(renderer.render(instance, input, BlockPlan::fixed(block), stats), stats,
              format("%d-frame blocks", block));
    }
    instance.restart();
    RenderStats stats;
    judge(renderer.render(instance, input, BlockPlan::varying(kLargestBlock, seed), stats), stats,
          "varying blocks");
}

// A burst, then silence for the reported tail and a little more: what comes out
// after the tail must be silent.
std::string tailSilence(Instance& instance, Renderer& renderer, float rate, uint32_t seed,
                        Findings& findings) {
    const intptr_t tail = instance.dispatch(effGetTailSize);
    const size_t burst = static_cast<size_t>(0.5 * rate);
    const size_t after = static_cast<size_t>(tail) + static_cast<size_t>(0.1 * rate);
    const size_t measured = static_cast<size_t>(0.25 * rate);
    Stereo input(burst + after + measured);
    const Stereo noise = burstNoise(burst, rate, seed);
    std::copy(noise.left.begin(), noise.left.end(), input.left.begin());
    std::copy(noise.right.begin(), noise.right.end(), input.right.begin());
    instance.restart();
    RenderStats stats;
    const Stereo output = renderer.render(instance, input, BlockPlan::fixed(1024), stats);
    const Faults faults = analyse(output);
    if (faults.any()) findings.add("tail: " + faults.describe());
    if (!stats.problems().empty()) findings.add("tail: " + stats.problems());
    const float peak = peakFrom(output, burst + after);
    if (!(peak <= kSilence))
        findings.add(format("%.2f s after the input stopped the output still peaks at %s",
                            static_cast<double>(after) / rate, dbfs(peak).c_str()));
    return format("silent %.2f s after the input (tail %ld frames), then %s",
                  static_cast<double>(after) / rate, static_cast<long>(tail), dbfs(peak).c_str());
}

}  // namespace

void checkProcessing(const Context& context, Report& report) {
    Library library(context.library);
    Renderer renderer(kLargestBlock);
    const double seconds = context.quick ? 0.1 : 0.5;
    const int sizes = static_cast<int>(sizeof kBlockSizes / sizeof kBlockSizes[0]);

    for (float rate : kValidRates) {
        Findings findings;
        // A host runs a session at one rate: the instance is created after another
        // was prepared at it, as when a project is opened.
        {
            Instance primer(library);
            primer.start(rate, kLargestBlock);
        }
        Instance instance(library);
        instance.start(rate, kLargestBlock);
        const Stereo input =
            burstNoise(static_cast<size_t>(seconds * rate), rate, context.seed ^ static_cast<uint32_t>(rate));
        blockSizes(instance, renderer, input, context.seed, findings);
        const bool tailChecked = !context.quick || rate <= 48000.0f;
        const std::string tail = tailChecked
                                     ? tailSilence(instance, renderer, rate, context.seed + 1, findings)
                                     : std::string("tail not measured in quick mode");
        findings.report(
            report, "processing/" + rateName(rate),
            format("%d block sizes and varying blocks over %.2f s give the same finite output within "
                   "±1.0 without subnormals after every reset; %s",
                   sizes, seconds, tail.c_str()));
    }

    const float kInvalidRates[] = {0.0f, -44100.0f, std::numeric_limits<float>::quiet_NaN(), 1e9f,
                                   std::numeric_limits<float>::infinity()};
    for (float rate : kInvalidRates) {
        Findings findings;
        Instance instance(library);
        instance.start(rate, kLargestBlock);
        const Stereo input = burstNoise(static_cast<size_t>(seconds * 44100.0), 44100.0, context.seed + 2);
        blockSizes(instance, renderer, input, context.seed + 3, findings);
        findings.report(
            report, "processing/invalid " + rateName(rate),
            format("%d block sizes and varying blocks: the same finite output within ±1.0", sizes));
    }
}

}  // namespace validate
