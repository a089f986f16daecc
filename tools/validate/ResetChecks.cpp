// What a reset must undo. Three instances run the same calls, one fed noise, one
// fed NaN, infinite, huge and subnormal samples, one fed silence; after a reset all
// three must render the same input to the same samples, for the default settings
// and for every program.
#include <algorithm>

#include "Audio.h"
#include "CheckSupport.h"
#include "Checks.h"

namespace validate {

namespace {

constexpr float kRate = 44100.0f;
constexpr int kBlock = 256;

// The samples of b start at index a.frames(). The offset is cast because iterator arithmetic takes
// a signed distance.
Stereo concatenate(const Stereo& a, const Stereo& b) {
    Stereo joined(a.frames() + b.frames());
    std::copy(a.left.begin(), a.left.end(), joined.left.begin());
    std::copy(a.right.begin(), a.right.end(), joined.right.begin());
    std::copy(b.left.begin(), b.left.end(), joined.left.begin() + static_cast<long>(a.frames()));
    std::copy(b.right.begin(), b.right.end(), joined.right.begin() + static_cast<long>(a.frames()));
    return joined;
}

}  // namespace

// The silence-fed instance is the reference: it went through the same calls at the same times but
// never held a signal before the reset. Whatever the other two render differently afterwards must
// come from their earlier input.
void checkReset(const Context& context, Report& report) {
    Library library(context.library);
    // 22050 frames of history and 44100 of probe, or 8820 and 17640 in quick mode.
    const size_t history = static_cast<size_t>((context.quick ? 0.2 : 0.5) * kRate);
    const size_t after = static_cast<size_t>((context.quick ? 0.4 : 1.0) * kRate);

    Instance noiseFed(library), hostileFed(library), silenceFed(library);
    // Every call that changes state goes through this list or is made once for each instance. A
    // call made to one alone would make the comparison meaningless.
    Instance* all[] = {&noiseFed, &hostileFed, &silenceFed};
    for (Instance* instance : all) instance->start(kRate, kBlock);
    Renderer renderer(kBlock);

    Findings historyFindings, hostileFindings;
    // One more than the programs, for the defaults. They come first because selecting a program
    // would overwrite them: setting 0 is the defaults, setting 1 is program 0.
    const int settings = noiseFed.numPrograms() + 1;
    for (int setting = 0; setting < settings; ++setting) {
        const int program = setting - 1;  // -1: the settings the instance was created with
        const std::string name = program < 0 ? std::string("defaults") : format("program %d", program);
        if (program >= 0)
            for (Instance* instance : all) instance->dispatch(effSetProgram, 0, program);

        // Each setting uses seed to seed + 3, and the step of 7919 keeps these ranges apart:
        // setting 0 uses offsets 0 to 3, setting 1 uses 7919 to 7922. Unsigned arithmetic may wrap
        // without harm.
        const uint32_t seed = context.seed + static_cast<uint32_t>(setting) * 7919u;
        const Stereo noise = burstNoise(history, kRate, seed);
        // Ordinary noise follows the hostile half while the instance keeps running, so a bad value
        // stuck in its state shows in the second half of the output. Subtracting keeps the total
        // at history frames even when that is odd, so all three instances process the same length.
        const Stereo hostile = concatenate(hostileSignal(history / 2, seed + 1),
                                           burstNoise(history - history / 2, kRate, seed + 2));
        const Stereo silence(history);
        RenderStats noiseStats, hostileStats, silenceStats;
        const Stereo noiseOut = renderer.render(noiseFed, noise, BlockPlan::fixed(kBlock), noiseStats);
        const Stereo hostileOut =
            renderer.render(hostileFed, hostile, BlockPlan::fixed(kBlock), hostileStats);
        // The output is dropped; the render is there to keep this instance in step with the
        // others.
        renderer.render(silenceFed, silence, BlockPlan::fixed(kBlock), silenceStats);
        const Faults noiseFaults = analyse(noiseOut);
        if (noiseFaults.any()) historyFindings.add(name + ", noise: " + noiseFaults.describe());
        const Faults hostileFaults = analyse(hostileOut);
        if (hostileFaults.any()) hostileFindings.add(name + ", hostile input: " + hostileFaults.describe());
        if (!hostileStats.problems().empty()) hostileFindings.add(name + ": " + hostileStats.problems());

        // Resets the silence-fed instance too, since a reset may itself alter state that the
        // comparison would otherwise pick up.
        for (Instance* instance : all) instance->restart();
        const Stereo probe = burstNoise(after, kRate, seed + 3);
        RenderStats stats[3];
        const Stereo fromNoise = renderer.render(noiseFed, probe, BlockPlan::fixed(kBlock), stats[0]);
        const Stereo fromHostile = renderer.render(hostileFed, probe, BlockPlan::fixed(kBlock), stats[1]);
        const Stereo fromSilence = renderer.render(silenceFed, probe, BlockPlan::fixed(kBlock), stats[2]);
        size_t frame = 0;
        // Compared with the silence-fed render and not with each other, so a difference can be put
        // down to one kind of input.
        if (!identical(fromNoise, fromSilence, &frame))
            historyFindings.add(
                format("%s: after a reset the output still depends on the earlier input (frame %zu)",
                       name.c_str(), frame));
        if (!identical(fromHostile, fromSilence, &frame))
            hostileFindings.add(
                format("%s: after a reset the output differs from an instance that never saw the "
                       "hostile input (frame %zu)",
                       name.c_str(), frame));
        // One analysis is enough for all three probes: the other two are either identical to this
        // one or already reported as different.
        const Faults probeFaults = analyse(fromSilence);
        if (probeFaults.any()) historyFindings.add(name + ": " + probeFaults.describe());
    }
    // One line covers all settings, so each fault carries the name of its setting.
    historyFindings.report(
        report, "reset/history",
        format("%d settings (defaults and every program): after a reset the output is the same "
               "whether noise or silence came before",
               settings));
    hostileFindings.report(
        report, "reset/non-finite-input",
        format("%d settings: NaN, ±inf, ±FLT_MAX, 1e30 and subnormal input gives finite output "
               "within ±1.0, and after a reset the instance sounds as if it had never seen them",
               settings));
}

}  // namespace validate
