// Loading, creating and destroying: the entry with every kind of host callback,
// 200 cold and 200 warm create/destroy cycles with the heap balance checked, and
// repeated loading and unloading of the library as plug-in scanners do.
#include <cstring>

#include "AllocationCounter.h"
#include "Audio.h"
#include "CheckSupport.h"
#include "Checks.h"
#include "HostText.h"
#include "SanitizerBuild.h"

namespace validate {

namespace {

// Shared by the cold and warm checks, so both report on the same number of instances. Raising it
// makes a leak of one block per instance stand out more, at the cost of run time.
constexpr int kCycles = 200;

// Runs a few blocks so that whatever the plug-in and the C library set up on
// first use is in place before the heap is counted.
void warmUp(const Library& library) {
    // The instance is local, so it is gone again when warmUp returns and what stays on the heap is
    // what first use left behind.
    Instance instance(library);
    instance.start(8000.0f, 256);
    Renderer renderer(256);
    RenderStats stats;
    // 2048 frames in blocks of 256 make 8 blocks. The audio is thrown away, as are the chunk and
    // the display texts below: the calls are made for what they set up on the way.
    renderer.render(instance, burstNoise(2048, 8000.0, 1), BlockPlan::fixed(256), stats);
    chunkOf(instance);
    for (int i = 0; i < instance.numParams(); ++i) parameterDisplay(instance, i);
}

// Needs a non-null effect. flags and uniqueID are cast because %x expects an unsigned argument; an
// id of 0x1234 prints as 0x00001234.
std::string describeRecord(const AEffect* effect) {
    return format("%d params, %d programs, %d in, %d out, flags 0x%x, id 0x%08x, version %d",
                  effect->numParams, effect->numPrograms, effect->numInputs, effect->numOutputs,
                  static_cast<unsigned>(effect->flags), static_cast<unsigned>(effect->uniqueID),
                  effect->version);
}

}  // namespace

// Three scopes, one for each kind of host: an ordinary callback, a null one, and one that answers
// 0 to everything. They share the library but no instance, and each prints one result line, so a
// failure in one does not hide the next.
void checkEntry(const Context& context, Report& report) {
    Library library(context.library);
    {
        Findings findings;
        Instance instance(library);
        const AEffect* effect = instance.effect;
        // Faults are collected instead of stopping at the first one, so one line can name several.
        // The pointers are tested here and not called by this code.
        if (!effect->dispatcher) findings.add("no dispatcher");
        if (!effect->setParameter || !effect->getParameter) findings.add("no parameter entries");
        if (!effect->processReplacing) findings.add("no processReplacing");
        // No inputs are accepted, as for an instrument that makes its own sound, but at least one
        // output is required.
        if (effect->numInputs < 0 || effect->numOutputs < 1) findings.add("channel counts make no sense");
        if (effect->numParams < 0 || effect->numPrograms < 0) findings.add("negative counts");
        if (effect->object == nullptr) findings.add("object is null");
        if (effect->user != nullptr || effect->resvd1 != 0 || effect->resvd2 != 0)
            findings.add("host fields user/resvd1/resvd2 are not left to the host");
        findings.report(report, "entry/record", describeRecord(effect));
    }
    {
        Findings findings;
        Instance reference(library);
        // The reference instance stays open beside this one, so both records can be read through
        // their pointers in the comparison below.
        Instance instance(library, CallbackKind::Null);
        const AEffect* a = reference.effect;
        const AEffect* b = instance.effect;
        // Compares the fields that describe the plug-in to a host. The object pointer is left out
        // because it belongs to the single instance and may differ between two that are open
        // together.
        if (a->numParams != b->numParams || a->numPrograms != b->numPrograms || a->flags != b->flags ||
            a->uniqueID != b->uniqueID || a->version != b->version || a->numInputs != b->numInputs ||
            a->numOutputs != b->numOutputs)
            findings.add("the record differs from one made with a host callback");
        instance.start(44100.0f, 512);
        Renderer renderer(512);
        RenderStats stats;
        // 44100 frames at 44100 Hz are the one second named in the result. They are no multiple of
        // 512: 86 full blocks cover 44032 frames and 68 remain.
        const Stereo out =
            renderer.render(instance, burstNoise(44100, 44100.0, 2), BlockPlan::fixed(512), stats);
        const Faults faults = analyse(out);
        // What is wrong with the samples and what was recorded in stats during the render are
        // separate sources, so both are looked at.
        if (faults.any()) findings.add(faults.describe());
        if (!stats.problems().empty()) findings.add(stats.problems());
        findings.report(report, "entry/null-callback",
                        "the same record, 1 s processed without a host to ask");
    }
    {
        // Must be read before the entry is called, since the difference below stands for what a
        // refused creation left on the heap.
        const long before = liveBlocks();
        // A lambda without captures converts to the plain function pointer the entry expects. It
        // answers 0 to every opcode, the question for the host's version included. callEntry hands
        // back the bare AEffect, with no Instance around it.
        AEffect* effect = library.callEntry(
            [](AEffect*, int32_t, int32_t, intptr_t, void*, float) -> intptr_t { return 0; });
        // Both outcomes can pass. A plug-in may run without the host's answers or may refuse by
        // returning null, but a refusal has to give back everything it allocated.
        if (effect) {
            // No Instance owns this effect, so it is closed by hand through its own dispatcher;
            // without this it would stay open when the library goes out of scope.
            effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
            report.pass("entry/refusing-host",
                        "an instance is created even though the host answers 0 to every request");
        } else {
            const long kept = liveBlocks() - before;
            report.result("entry/refusing-host", kept == 0,
                          kept == 0 ? "null returned, nothing kept allocated"
                                    : format("null returned, but %ld heap blocks stayed allocated", kept));
        }
    }
}

void checkLifecycle(const Context& context, Report& report) {
    {
        // Scanners load, instantiate, read and unload. The first rounds set up what the
        // loader keeps for good; the measured ones must leave the heap as they found it.
        Findings findings;
        // 12 rounds in all. Rounds 0 and 1 are not measured; rounds 2 to 11 are.
        const int warmUpRounds = 2, measuredRounds = 10;
        long baseline = 0, baselineBytes = 0;
        for (int round = 0; round < warmUpRounds + measuredRounds; ++round) {
            // Read at the top of round 2, before its library is loaded. By then the objects of
            // round 1 have been destroyed, so the baseline holds none of them.
            if (round == warmUpRounds) {
                baseline = liveBlocks();
                baselineBytes = liveBytes();
            }
            // The order of declaration matters: locals are destroyed in reverse, so the instance
            // goes before the library whose code it runs. Swapping the two would tear down an
            // instance after its library object.
            Library library(context.library);
            Instance instance(library);
            instance.start(8000.0f, 128);
            Renderer renderer(128);
            RenderStats stats;
            const Faults faults =
                analyse(renderer.render(instance, burstNoise(1024, 8000.0, 3), BlockPlan::fixed(128), stats));
            if (faults.any()) findings.add(format("round %d: %s", round, faults.describe().c_str()));
        }
        // Taken after the loop, when the last round's library and instance are gone. Only growth
        // counts as a fault here; a heap that ended smaller than the baseline passes.
        const long kept = liveBlocks() - baseline;
        if (kept > 0)
            findings.add(format("%ld heap blocks (%ld bytes) kept after %d load/unload rounds", kept,
                                liveBytes() - baselineBytes, measuredRounds));
        // The count covers the warm-up rounds too, so it reads 12. VALIDATE_SANITIZED is defined
        // as 0 or 1 in every build, which lets it stand in an ordinary expression.
        findings.report(report, "lifecycle/reload",
                        format("%d dlopen/instantiate/process/close/dlclose rounds, nothing kept%s",
                               warmUpRounds + measuredRounds,
                               VALIDATE_SANITIZED ? " (the library stays mapped in sanitizer builds)" : ""));
    }

    // Stays loaded through both checks below, unlike in the rounds above, so they measure
    // instances alone and not loading.
    Library library(context.library);
    // Has to come before the first heap count; otherwise one-time allocations would look like
    // blocks kept by the cycles.
    warmUp(library);
    {
        const long before = liveBlocks();
        for (int cycle = 0; cycle < kCycles; ++cycle) {
            Instance instance(library);
            // Closes an instance that was neither given a sample rate nor resumed, so teardown has
            // to cope with whatever the constructor alone set up.
            instance.close();
        }
        const long kept = liveBlocks() - before;
        // A balance of 0 means nothing if the counter cannot see allocations, so such a build
        // fails here instead of passing on an empty measurement.
        report.result("lifecycle/cold", kept == 0 && allocationsCounted(),
                      format("%d create/close cycles without resume, %ld heap blocks kept%s", kCycles, kept,
                             allocationsCounted() ? "" : " (allocations not visible in this build)"));
    }
    {
        Findings findings;
        // The renderer and the input are made before the heap is counted and outlive the loop, so
        // their buffers do not enter the balance.
        Renderer renderer(512);
        const Stereo input = burstNoise(2048, 8000.0, 4);
        const long before = liveBlocks();
        int processed = 0, resumed = 0, suspended = 0;
        for (int cycle = 0; cycle < kCycles; ++cycle) {
            Instance instance(library);
            const float rate = (!context.quick && cycle % 20 == 19) ? 44100.0f : 8000.0f;
            // Cycles 0 and 1 of every four are resumed, cycle 2 is given rate and block size but
            // not resumed, and cycle 3 gets neither. Over 200 cycles that makes 100 resumed.
            if (cycle % 4 < 2) {
                instance.start(rate, 512);
                ++resumed;
            } else if (cycle % 4 == 2) {
                // Never resumed: the first block prepares.
                instance.dispatch(effSetSampleRate, 0, 0, nullptr, rate);
                instance.dispatch(effSetBlockSize, 0, 512);
            }
            // Even cycles render. With the choice above, cycle 0 renders after a resume, cycle 2
            // renders without one, cycle 1 is resumed but stays idle and cycle 3 does nothing.
            if (cycle % 2 == 0) {
                RenderStats stats;
                const Faults faults = analyse(renderer.render(instance, input, BlockPlan::fixed(512), stats));
                if (faults.any()) findings.add(format("cycle %d: %s", cycle, faults.describe().c_str()));
                ++processed;
            }
            // Three shares no factor with four, so over 12 cycles suspending meets each of the
            // cases above: cycle 0 after audio, cycle 3 untouched, cycle 6 processed but not
            // resumed, cycle 9 resumed but idle. 67 of the 200 cycles are suspended.
            if (cycle % 3 == 0) {
                instance.dispatch(effMainsChanged, 0, 0);
                ++suspended;
            }
        }
        // The last instance went out of scope with the loop body, so a balance other than 0 is a
        // fault in either direction.
        const long kept = liveBlocks() - before;
        if (kept != 0) findings.add(format("%ld heap blocks kept after %d cycles", kept, kCycles));
        if (!allocationsCounted()) findings.add("allocations not visible in this build");
        findings.report(report, "lifecycle/warm",
                        format("%d create/close cycles: %d resumed, %d processed, %d suspended before close, "
                               "0 heap blocks kept",
                               kCycles, resumed, processed, suspended));
    }
}

}  // namespace validate
