// Thread safety as hosts exercise it: while the audio thread processes, a control
// thread hammers setParameter, getParameter, effGetParamDisplay, effSetProgram,
// effGetChunk and effSetChunk, and a UI thread polls getParameter. Nothing may
// crash, every value read stays within 0..1 and the audio stays finite. Under
// ThreadSanitizer the same run shows any unsynchronised access.
#include <atomic>
#include <thread>
#include <vector>

#include "Audio.h"
#include "CheckSupport.h"
#include "Checks.h"

namespace validate {

// The calling thread plays the audio thread: it renders burst noise through one started instance
// while two spawned threads call into that same instance. They run until the render is over and
// the done flag is set, and they hand back nothing but atomic counters. Once both are joined, the
// output, the render statistics and the counters are turned into findings, which are reported
// together under one check name.
void checkThreads(const Context& context, Report& report) {
    Library library(context.library);
    Instance instance(library);
    constexpr float kRate = 8000.0f;
    constexpr int kBlock = 64;
    instance.start(kRate, kBlock);
    const int count = instance.numParams();
    const int programs = instance.numPrograms();

    std::atomic<bool> done{false};
    std::atomic<long> controlCalls{0}, polls{0}, badReads{0}, chunkRefusals{0};
    std::thread control([&] {
        // Seeding makes the sequence of picks repeatable, but how it interleaves with the audio
        // still varies between runs.
        Random random(context.seed + 500);
        std::vector<unsigned char> chunk;
        char text[64];
        long calls = 0;
        while (!done.load(std::memory_order_relaxed)) {
            const int index = random.below(count);
            // The bounds below are weights out of 64: 24 writes, 12 reads, 22 display texts and 2
            // each for program changes, chunk reads and chunk writes. A pick of 57 asks for a
            // text, 63 applies a chunk.
            const int pick = random.below(64);
            if (pick < 24) {
                instance.setParameter(index, random.unit());
            } else if (pick < 36) {
                const float value = instance.getParameter(index);
                // Written as a negated range test so that NaN, which fails both comparisons,
                // counts as a bad read.
                if (!(value >= 0.0f && value <= 1.0f)) badReads.fetch_add(1);
            } else if (pick < 58) {
                instance.dispatch(effGetParamDisplay, index, 0, text);
            } else if (pick < 60) {
                instance.dispatch(effSetProgram, 0, random.below(programs));
            } else if (pick < 62) {
                chunk = chunkOf(instance);
            } else if (!chunk.empty()) {
                // Skipped until a chunk has been taken. The chunk may be older than the current
                // values, but it came from this instance, so a refusal counts as a finding.
                if (!applyChunk(instance, chunk)) chunkRefusals.fetch_add(1);
            }
            ++calls;
        }
        controlCalls.store(calls);
    });
    std::thread ui([&] {
        long reads = 0;
        while (!done.load(std::memory_order_relaxed)) {
            for (int i = 0; i < count; ++i) {
                const float value = instance.getParameter(i);
                if (!(value >= 0.0f && value <= 1.0f)) badReads.fetch_add(1);
            }
            ++reads;
        }
        polls.store(reads);
    });

    // At 64 frames a block and 8000 Hz, 1500 blocks are 12 seconds of audio and 6000 are 48.
    const int blocks = context.quick ? 1500 : 6000;
    Renderer renderer(kBlock);
    RenderStats stats;
    const Stereo output =
        renderer.render(instance, burstNoise(static_cast<size_t>(blocks) * kBlock, kRate, context.seed + 501),
                        BlockPlan::fixed(kBlock), stats);
    // Relaxed ordering is enough for this flag because the joins make the final counts visible
    // here. Both threads use locals of this function by reference, so they must end before it
    // returns.
    done.store(true);
    control.join();
    ui.join();

    Findings findings;
    const Faults faults = analyse(output);
    if (faults.any()) findings.add(faults.describe());
    if (stats.allocations) findings.add(format("%ld allocations in processReplacing", stats.allocations));
    if (badReads.load()) findings.add(format("%ld reads outside 0..1", badReads.load()));
    if (chunkRefusals.load()) findings.add(format("%ld own chunks refused", chunkRefusals.load()));
    const std::string range = valuesOutOfRange(instance);
    if (!range.empty()) findings.add(range);
    findings.report(
        report, "threads/control-while-processing",
        format("%d blocks processed while a control thread made %ld calls and a UI thread polled all "
               "values %ld times",
               blocks, controlCalls.load(), polls.load()));
}

}  // namespace validate
