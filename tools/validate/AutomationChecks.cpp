// Automation as hosts send it: every parameter written before every block, in
// sweeps and in jumps, the choice parameters included, with fixed and varying
// block sizes. The output stays finite and bounded, and neither setParameter nor
// processReplacing allocates.
#include <cmath>

#include "AllocationCounter.h"
#include "Audio.h"
#include "CheckSupport.h"
#include "Checks.h"

namespace validate {

namespace {

constexpr float kRate = 44100.0f;

struct Pass {
    const char* name;
    bool jumps;          // random values every block instead of sweeps
    bool varyingBlocks;  // block sizes 1..2048 instead of 128
};

}  // namespace

void checkAutomation(const Context& context, Report& report) {
    Library library(context.library);
    const double seconds = context.quick ? 1.0 : 4.0;
    const Pass passes[] = {{"automation/sweeps", false, false}, {"automation/jumps", true, true}};
    for (const Pass& pass : passes) {
        Findings findings;
        Instance instance(library);
        instance.start(kRate, pass.varyingBlocks ? 2048 : 128);
        Renderer renderer(2048);
        Random random(context.seed + (pass.jumps ? 1u : 2u));
        const int count = instance.numParams();
        long writes = 0, writeAllocations = 0;
        auto automate = [&](long block) {
            AllocationScope scope;
            for (int i = 0; i < count; ++i) {
                float value;
                if (pass.jumps) {
                    const int pick = random.below(10);
                    value = pick == 0 ? 0.0f : pick == 1 ? 1.0f : random.unit();
                } else {
                    // A triangle per parameter, each with its own period of 3 to 40 blocks.
                    const long period = 3 + (i * 7) % 38;
                    const long phase = (block + i) % (2 * period);
                    value = static_cast<float>(phase < period ? phase : 2 * period - phase) /
                            static_cast<float>(period);
                }
                instance.setParameter(i, value);
                ++writes;
            }
            writeAllocations += scope.count();
        };
        const Stereo input = burstNoise(static_cast<size_t>(seconds * kRate), kRate, context.seed + 3);
        RenderStats stats;
        const BlockPlan plan =
            pass.varyingBlocks ? BlockPlan::varying(2048, context.seed + 4) : BlockPlan::fixed(128);
        const Stereo output = renderer.render(instance, input, plan, stats, automate);
        const Faults faults = analyse(output);
        if (faults.any()) findings.add(faults.describe());
        if (!stats.problems().empty()) findings.add(stats.problems());
        if (writeAllocations) findings.add(format("%ld allocations in setParameter", writeAllocations));
        const std::string range = valuesOutOfRange(instance);
        if (!range.empty()) findings.add(range);
        findings.report(
            report, pass.name,
            format("%d parameters written before each of %ld %s blocks (%ld writes, %.1f s): output finite "
                   "within ±1.0, peak %s, no allocation",
                   count, stats.blocks, pass.varyingBlocks ? "varying" : "128-frame", writes, seconds,
                   dbfs(faults.peak).c_str()));
    }
}

}  // namespace validate
