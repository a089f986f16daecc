// Host habits seen in the wild: settings before effOpen and effOpen twice,
// suspend/resume at every transport start, effClose without a suspend, a chunk
// right after loading, the host's own values in resvd1, resvd2 and user and
// cleared flag bits, in-place and shared buffers, calls from the audio thread,
// empty blocks, odd time information, MIDI floods and many instances at once.
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "AllocationCounter.h"
#include "Audio.h"
#include "CheckSupport.h"
#include "Checks.h"

namespace validate {

namespace {

constexpr float kRate = 48000.0f;
constexpr int kBlock = 256;

// What the habit checks share. The noise input is made once, so two renders of it can be compared
// sample by sample. The context is held by reference and has to outlive this object, and the
// instances the checks create from library have to be gone before it is destroyed.
struct Habits {
    const Context& context;
    Library library;
    Renderer renderer{8192};
    Stereo input;

    explicit Habits(const Context& c)
        : context(c),
          library(c.library),
          input(burstNoise(static_cast<size_t>((c.quick ? 0.3 : 1.0) * kRate), kRate, c.seed + 400)) {}

    // The statistics are dropped here. A check that needs allocation counts, problems or a
    // callback before each block calls the renderer directly.
    Stereo render(Instance& instance, Layout layout = Layout::Separate,
                  BlockPlan plan = BlockPlan::fixed(kBlock)) {
        RenderStats stats;
        return renderer.render(instance, input, plan, stats, layout);
    }

    // The output of an instance started the ordinary way, for comparison.
    Stereo reference(int program = -1) {
        Instance instance(library);
        // Chosen before start, and -1 leaves the program as loaded. A check that compares a
        // program with this output selects it at the same point.
        if (program >= 0) instance.dispatch(effSetProgram, 0, program);
        instance.start(kRate, kBlock);
        // An instance compared with this output is settled before its first render too; leaving
        // that out on one side would make the starting conditions differ.
        instance.settle();
        return render(instance);
    }
};

// Two renders can agree and still share a fault such as a value out of bounds, so the output is
// analysed as well as compared. frame receives the position of the first difference.
void expectSame(const Stereo& output, const Stereo& reference, const std::string& what, Findings& findings) {
    size_t frame = 0;
    if (!identical(output, reference, &frame))
        findings.add(format("%s sounds different from frame %zu on", what.c_str(), frame));
    const Faults faults = analyse(output);
    if (faults.any()) findings.add(what + ": " + faults.describe());
}

void settingsBeforeOpen(Habits& h, Report& report) {
    Findings findings;
    const Stereo reference = h.reference();
    Instance instance(h.library);
    // Spells out by hand what the other checks leave to start, because the order is the point
    // here: rate and block size first, then effOpen twice, then the resume.
    instance.dispatch(effSetSampleRate, 0, 0, nullptr, kRate);
    instance.dispatch(effSetBlockSize, 0, kBlock);
    instance.dispatch(effOpen);
    instance.dispatch(effOpen);
    instance.dispatch(effMainsChanged, 0, 1);
    // start is not used here, so the host clock has to be told the rate separately.
    instance.clock.sampleRate = kRate;
    instance.settle();
    expectSame(h.render(instance), reference, "after settings before effOpen and effOpen twice", findings);
    findings.report(
        report, "habits/settings-before-open",
        "sample rate and block size before effOpen, effOpen twice: the same audio as an ordinary start");
}

void transportStarts(Habits& h, Report& report) {
    Findings findings;
    // One reference serves for all starts. A resume that leaves anything behind from the previous
    // render, such as a ringing tail, shows up as a difference from it.
    const Stereo reference = h.reference();
    Instance instance(h.library);
    instance.start(kRate, kBlock);
    instance.settle();
    const int starts = h.context.quick ? 6 : 20;
    const int blockSizes[] = {kBlock, 64, 1024, 32, 4096};
    for (int start = 0; start < starts; ++start) {
        instance.dispatch(effMainsChanged, 0, 0);
        // Starts 1, 4, 7, 10 and so on change the block size, taking 64, 4096, 1024 and 256 in
        // turn. The change is sent between suspend and resume.
        if (start % 3 == 1) {
            // A block-size change arrives as suspend, set, resume; some hosts resend the rate too.
            instance.dispatch(effSetBlockSize, 0, blockSizes[start % 5]);
            instance.dispatch(effSetSampleRate, 0, 0, nullptr, kRate);
        }
        instance.dispatch(effMainsChanged, 0, 1);
        // The reference came from a new instance, so the song position goes back to 0. Otherwise
        // anything that follows the position could differ between starts for reasons unrelated to
        // the resume.
        instance.clock.samplePos = 0.0;
        expectSame(h.render(instance), reference, format("transport start %d", start), findings);
    }
    findings.report(
        report, "habits/transport-starts",
        format("%d suspend/resume pairs, some with a new block size: the same audio after each", starts));
}

void closeWithoutSuspend(Habits& h, Report& report) {
    Findings findings;
    // Counted after the library, the renderer and the input exist, so only what the rounds below
    // leave behind enters the difference.
    const long before = liveBlocks();
    const int rounds = 20;
    for (int round = 0; round < rounds; ++round) {
        Instance instance(h.library);
        // Twenty rounds visit each of the four cases five times, so a block lost per instance adds
        // up instead of appearing once.
        switch (round % 4) {
            case 0:
                instance.start(8000.0f, kBlock);
                h.render(instance);
                break;
            // This instance is given a rate but is never resumed, so it closes without having been
            // prepared.
            case 1:
                instance.dispatch(effSetSampleRate, 0, 0, nullptr, 8000.0f);
                break;
            case 2:
                // The program changes after the resume and no block follows, so whatever the
                // change left for the next block is still open at the close.
                instance.start(8000.0f, kBlock);
                instance.dispatch(effSetProgram, 0, 1);
                break;
            case 3:
                instance.start(8000.0f, kBlock);
                h.render(instance);
                // A new rate arrives while the instance is resumed and has already rendered, and
                // the close follows at once.
                instance.dispatch(effSetSampleRate, 0, 0, nullptr, 11025.0f);
                break;
        }
        instance.close();
    }
    const long kept = liveBlocks() - before;
    // A negative difference is reported too: it would mean that the rounds released something
    // allocated before them.
    if (kept) findings.add(format("%ld heap blocks kept", kept));
    findings.report(
        report, "habits/close-without-suspend",
        format("%d instances closed while resumed, unprepared or with a reset pending: nothing kept",
               rounds));
}

void chunkAfterLoad(Habits& h, Report& report) {
    Findings findings;
    // This instance is neither started nor given a program or a value before its chunk is read.
    Instance loaded(h.library);
    std::vector<unsigned char> chunk = chunkOf(loaded);
    if (chunk.empty()) findings.add("no chunk right after loading");
    // fresh receives no calls except the parameter reads, so it shows the defaults that restored
    // has to match bit for bit.
    Instance fresh(h.library), restored(h.library);
    if (!applyChunk(restored, chunk)) findings.add("a chunk taken right after loading is refused");
    if (firstDifferentValue(parameterValues(fresh), parameterValues(restored)) >= 0)
        findings.add("restoring it does not give the values of a fresh instance");
    findings.report(report, "habits/chunk-after-load",
                    format("effGetChunk before any other call: %zu bytes, restoring them gives the defaults",
                           chunk.size()));
}

void hostFields(Habits& h, Report& report) {
    Findings findings;
    Instance plain(h.library), scribbled(h.library);
    AEffect untouched;
    // Copied as raw bytes, padding included, because the comparison at the end uses memcmp on the
    // whole record. The copy is taken before the first call on plain, and the host side writes
    // only to scribbled.
    std::memcpy(&untouched, plain.effect, sizeof untouched);
    Random random(h.context.seed + 401);
    auto scribble = [&](long) {
        scribbled.effect->resvd1 = static_cast<intptr_t>(random.next());
        scribbled.effect->resvd2 = ~static_cast<intptr_t>(0);
        scribbled.effect->user = reinterpret_cast<void*>(static_cast<uintptr_t>(0xDEADBEE0u));
        // This only clears bits and never sets them again, so over many blocks the flags drift
        // towards 0.
        scribbled.effect->flags &= ~static_cast<int32_t>(random.next());
    };
    // The record is already overwritten before the program, the parameter and the start below, not
    // only during the blocks.
    scribble(0);
    for (Instance* instance : {&plain, &scribbled}) {
        // The remainder keeps the index valid for small banks: with one or two programs it selects
        // 0, with three or more it selects 2.
        instance->dispatch(effSetProgram, 0, 2 % instance->numPrograms());
        instance->setParameter(0, 0.25f);
        instance->start(kRate, kBlock);
    }
    RenderStats stats;
    const Stereo a = h.renderer.render(plain, h.input, BlockPlan::fixed(kBlock), stats);
    const Stereo b = h.renderer.render(scribbled, h.input, BlockPlan::fixed(kBlock), stats, scribble);
    expectSame(b, a, "with the host's values in resvd1, resvd2, user and flags", findings);
    if (chunkOf(plain) != chunkOf(scribbled)) findings.add("the chunk differs");
    if (firstDifferentValue(parameterValues(plain), parameterValues(scribbled)) >= 0)
        findings.add("the values differ");

    // The plug-in itself never rewrites its record after creation.
    AEffect now;
    // Read after the start, the rendering and the chunk call, so a write to the record during any
    // of them is noticed.
    std::memcpy(&now, plain.effect, sizeof now);
    if (std::memcmp(&now, &untouched, sizeof now) != 0)
        findings.add("the plug-in changed its own effect record");
    findings.report(
        report, "habits/host-fields",
        "resvd1, resvd2, user and flag bits overwritten before every block: the same audio, values and "
        "chunk; the record itself never changes");
}

void bufferLayouts(Habits& h, Report& report) {
    Findings inPlace, shared;
    // The probe instance exists only inside this lambda and is destroyed before the loop creates
    // the ones under test.
    const int programs = [&] {
        Instance probe(h.library);
        return probe.numPrograms();
    }();
    const int step = h.context.quick ? 4 : 1;
    // The first step is 1 whatever the mode, so program 0 follows the defaults. A quick run goes
    // -1, 0, 4, 8 and a full one -1, 0, 1, 2.
    for (int program = -1; program < programs; program += (program < 0 ? 1 : step)) {
        const std::string what = program < 0 ? std::string("defaults") : format("program %d", program);
        const Stereo reference = h.reference(program);
        Instance instance(h.library);
        if (program >= 0) instance.dispatch(effSetProgram, 0, program);
        instance.start(kRate, kBlock);
        instance.settle();
        expectSame(h.render(instance, Layout::InPlace), reference, what + " in place", inPlace);

        // Shared outputs for the first half; afterwards the audio must be what it
        // would have been, since the output layout is no part of the state.
        Instance sharing(h.library);
        if (program >= 0) sharing.dispatch(effSetProgram, 0, program);
        sharing.start(kRate, kBlock);
        sharing.settle();
        size_t half = h.input.frames() / 2;
        // Rounded down to whole blocks: 14400 frames give 7200 and then 7168, which is 28 blocks
        // of 256. The second half then starts on a block boundary of the reference; shifted
        // boundaries could change the samples on their own.
        half -= half % kBlock;
        RenderStats stats;
        Stereo first(half), second;
        {
            Stereo head(half);
            std::copy(h.input.left.begin(), h.input.left.begin() + static_cast<long>(half),
                      head.left.begin());
            std::copy(h.input.right.begin(), h.input.right.begin() + static_cast<long>(half),
                      head.right.begin());
            first = h.renderer.render(sharing, head, BlockPlan::fixed(kBlock), stats, Layout::SharedOutputs);
            Stereo tail(h.input.frames() - half);
            std::copy(h.input.left.begin() + static_cast<long>(half), h.input.left.end(), tail.left.begin());
            std::copy(h.input.right.begin() + static_cast<long>(half), h.input.right.end(),
                      tail.right.begin());
            // The same instance continues without a suspend, now with separate outputs, so its
            // state comes straight from the shared half.
            second = h.renderer.render(sharing, tail, BlockPlan::fixed(kBlock), stats);
        }
        // Both channels went into one buffer, so the first half cannot match the reference and is
        // only tested for faults.
        const Faults faults = analyse(first);
        if (faults.any()) shared.add(what + " into one shared buffer: " + faults.describe());
        if (!stats.problems().empty()) shared.add(what + ": " + stats.problems());
        // The part of the reference that lines up with second, from frame half to the end.
        Stereo expected(h.input.frames() - half);
        std::copy(reference.left.begin() + static_cast<long>(half), reference.left.end(),
                  expected.left.begin());
        std::copy(reference.right.begin() + static_cast<long>(half), reference.right.end(),
                  expected.right.begin());
        expectSame(second, expected, what + " after shared outputs", shared);
    }
    inPlace.report(report, "habits/in-place",
                   "inputs and outputs in the same buffers: the same audio, defaults and programs");
    shared.report(report, "habits/shared-outputs",
                  "both outputs pointing at one buffer: finite output, and the state unaffected afterwards");
}

void audioThreadCalls(Habits& h, Report& report) {
    Findings findings;
    Instance instance(h.library);
    instance.start(kRate, kBlock);
    // Fetched before the blocks start, because the copy allocates and must not fall within a
    // counted scope.
    std::vector<unsigned char> chunk = chunkOf(instance);
    const int events = 64;
    // The slots below point into this vector, so it must not be resized once they are filled.
    std::vector<VstMidiEvent> midi(events);
    std::vector<unsigned char> block(sizeof(VstEvents) + events * sizeof(VstEvent*));
    VstEvents* list = reinterpret_cast<VstEvents*>(block.data());
    list->numEvents = events;
    VstEvent** slots = list->events;  // the array runs past the two entries declared
    for (int e = 0; e < events; ++e) {
        midi[static_cast<size_t>(e)] = VstMidiEvent{};
        midi[static_cast<size_t>(e)].type = kVstMidiType;
        midi[static_cast<size_t>(e)].byteSize = sizeof(VstMidiEvent);
        // The offsets are unsorted and run past the block: event 7 lands on frame 259 of a
        // 256-frame block, and event 9 wraps round to 27.
        midi[static_cast<size_t>(e)].deltaFrames = (e * 37) % (kBlock + 50);
        // Note-on status bytes spread over the 16 channels, with the event number as the note and
        // a velocity of 100.
        midi[static_cast<size_t>(e)].midiData[0] = static_cast<char>(0x90 | (e % 16));
        midi[static_cast<size_t>(e)].midiData[1] = static_cast<char>(e);
        midi[static_cast<size_t>(e)].midiData[2] = 100;
        slots[e] = reinterpret_cast<VstEvent*>(&midi[static_cast<size_t>(e)]);
    }
    Random random(h.context.seed + 402);
    long parameterAllocations = 0, chunkAllocations = 0, eventAllocations = 0, programAllocations = 0;
    long chunkCalls = 0, programCalls = 0;
    auto onAudioThread = [&](long blockIndex) {
        {
            // Each kind of call has its own scope in its own braces, so an allocation is charged
            // to the opcode that caused it.
            AllocationScope scope;
            for (int i = 0; i < instance.numParams(); ++i) {
                instance.setParameter(i, random.unit());
                instance.getParameter(i);
            }
            parameterAllocations += scope.count();
        }
        if (blockIndex % 8 == 0) {
            AllocationScope scope;
            instance.dispatch(effSetChunk, 0, static_cast<intptr_t>(chunk.size()), chunk.data());
            chunkAllocations += scope.count();
            ++chunkCalls;
        }
        // Remainder 4 here and 0 above keep program changes and chunks in different blocks, four
        // blocks apart.
        if (blockIndex % 8 == 4) {
            AllocationScope scope;
            instance.dispatch(effSetProgram, 0, random.below(instance.numPrograms()));
            // This count is only printed in the report line; unlike the others it does not become
            // a finding.
            programAllocations += scope.count();
            ++programCalls;
        }
        AllocationScope scope;
        instance.dispatch(effProcessEvents, 0, 0, list);
        eventAllocations += scope.count();
    };
    RenderStats stats;
    const Faults faults =
        analyse(h.renderer.render(instance, h.input, BlockPlan::fixed(kBlock), stats, onAudioThread));
    if (faults.any()) findings.add(faults.describe());
    if (stats.allocations) findings.add(format("%ld allocations in processReplacing", stats.allocations));
    if (parameterAllocations)
        findings.add(format("%ld allocations in setParameter/getParameter", parameterAllocations));
    if (chunkAllocations)
        findings.add(format("%ld allocations in %ld effSetChunk calls", chunkAllocations, chunkCalls));
    if (eventAllocations) findings.add(format("%ld allocations in effProcessEvents", eventAllocations));
    // Where allocations cannot be counted, the zeros above prove nothing, so that is a finding in
    // itself.
    if (!allocationsCounted()) findings.add("allocations not visible in this build");
    findings.report(
        report, "habits/audio-thread-calls",
        format("before each of %ld blocks: setParameter and getParameter of every parameter, %d MIDI "
               "events, effSetChunk every 8th (%ld calls), effSetProgram every 8th: 0 allocations in all "
               "but effSetProgram (%ld there)",
               stats.blocks, events, chunkCalls, programAllocations));
}

void emptyBlocks(Habits& h, Report& report) {
    Findings findings;
    Instance instance(h.library);
    instance.start(kRate, kBlock);
    // A marker other than 0, so that a plug-in that clears its outputs is noticed as well as one
    // that writes audio.
    const float mark = 0.123f;
    std::vector<float> inL(kBlock, 0.5f), inR(kBlock, -0.5f), outL(kBlock, mark), outR(kBlock, mark);
    float* inputs[2] = {inL.data(), inR.data()};
    float* outputs[2] = {outL.data(), outR.data()};
    // The smallest int32_t is included because it cannot be negated and wraps easily in size
    // arithmetic.
    for (int32_t frames : {0, -1, -512, std::numeric_limits<int32_t>::min()}) {
        instance.process(inputs, outputs, frames);
        for (int i = 0; i < kBlock; ++i)
            if (outL[static_cast<size_t>(i)] != mark || outR[static_cast<size_t>(i)] != mark ||
                inL[static_cast<size_t>(i)] != 0.5f || inR[static_cast<size_t>(i)] != -0.5f) {
                // The first altered sample ends the scan, giving at most one finding per length.
                // The buffers are not refilled, so a change also shows under the lengths that
                // follow.
                findings.add(format("a block of %d frames touched the buffers", frames));
                break;
            }
    }
    // An ordinary render follows on the same instance, to show that the empty calls did not upset
    // its state.
    const Faults faults = analyse(h.render(instance));
    if (faults.any()) findings.add("afterwards: " + faults.describe());
    findings.report(report, "habits/empty-blocks", "blocks of 0 and negative length touch no buffer");
}

void timeInformation(Habits& h, Report& report) {
    Findings findings;
    // The lambdas below capture nothing, which is what lets them convert to this plain function
    // pointer; the clock and the random source therefore come in as arguments.
    struct Variant {
        const char* name;
        void (*apply)(HostClock& clock, Random& random);
    };
    const Variant variants[] = {
        {"no time information", [](HostClock& c, Random&) { c.answers = false; }},
        {"transport stopped", [](HostClock& c, Random&) { c.playing = false; }},
        {"tempo jumping 20..300 BPM", [](HostClock& c, Random& r) { c.tempo = 20.0 + 280.0 * r.unit(); }},
        {"position looping back",
         [](HostClock& c, Random& r) {
             // On average every eighth block jumps back to the start.
             if (r.below(8) == 0) c.samplePos = 0.0;
         }},
        {"pre-roll",
         [](HostClock& c, Random&) {
             // Moves the start to -144000 frames, three seconds early. The input lasts at most one
             // second, so a position that advances with it stays negative to the end.
             if (c.samplePos == 0.0) c.samplePos = -3.0 * kRate;
         }},
        {"tempo 0, negative, NaN, inf",
         [](HostClock& c, Random& r) {
             const double tempos[] = {0.0,
                                      -120.0,
                                      std::numeric_limits<double>::quiet_NaN(),
                                      std::numeric_limits<double>::infinity(),
                                      1.0,
                                      1e9};
             c.tempo = tempos[r.below(6)];
         }},
        {"position NaN and inf",
         [](HostClock& c, Random& r) {
             const double positions[] = {std::numeric_limits<double>::quiet_NaN(),
                                         std::numeric_limits<double>::infinity(),
                                         -std::numeric_limits<double>::infinity(), 1e300, -1e300};
             c.samplePos = positions[r.below(5)];
         }},
    };
    int programs = 0;
    for (const Variant& variant : variants) {
        Instance instance(h.library);
        programs = instance.numPrograms();
        instance.start(kRate, kBlock);
        Random random(h.context.seed + 403);
        long blocks = 0;
        auto vary = [&](long) {
            // The clock is altered before the program change, so the new program starts out under
            // the odd time information.
            variant.apply(instance.clock, random);
            // Every voicing meets the odd clock: a new program every 16 blocks.
            if (blocks++ % 16 == 0) instance.dispatch(effSetProgram, 0, random.below(instance.numPrograms()));
        };
        RenderStats stats;
        const Faults faults =
            analyse(h.renderer.render(instance, h.input, BlockPlan::fixed(kBlock), stats, vary));
        if (faults.any()) findings.add(std::string(variant.name) + ": " + faults.describe());
        if (!stats.problems().empty()) findings.add(std::string(variant.name) + ": " + stats.problems());
    }
    findings.report(
        report, "habits/time-info",
        format("%zu kinds of odd time information over random programs of %d: finite output within ±1.0",
               sizeof variants / sizeof variants[0], programs));
}

void manyInstances(Habits& h, Report& report) {
    Findings findings;
    const int count = h.context.quick ? 3 : 8;
    std::vector<std::unique_ptr<Instance>> instances;
    std::vector<Stereo> references;
    for (int i = 0; i < count; ++i) {
        // Instance i plays program i, and so does its reference, which is rendered by a separate
        // instance.
        references.push_back(h.reference(i));
        // Held by pointer, so the instances stay at their addresses when the vector grows.
        instances.push_back(std::make_unique<Instance>(h.library));
        instances.back()->dispatch(effSetProgram, 0, i);
        instances.back()->start(kRate, kBlock);
        instances.back()->settle();
    }
    // Interleaved block by block, as a host runs several tracks.
    std::vector<Stereo> outputs(static_cast<size_t>(count), Stereo(h.input.frames()));
    std::vector<float> inL(kBlock), inR(kBlock), outL(kBlock), outR(kBlock);
    float* inputs[2] = {inL.data(), inR.data()};
    float* outs[2] = {outL.data(), outR.data()};
    // Only whole blocks are processed: 14400 frames give 56 blocks, or 14336 frames, and the last
    // 64 are left out.
    for (size_t offset = 0; offset + kBlock <= h.input.frames(); offset += kBlock) {
        for (int i = 0; i < count; ++i) {
            // Copied again for each instance, so one that writes into its inputs cannot alter what
            // the next one hears.
            std::memcpy(inL.data(), h.input.left.data() + offset, kBlock * sizeof(float));
            std::memcpy(inR.data(), h.input.right.data() + offset, kBlock * sizeof(float));
            instances[static_cast<size_t>(i)]->process(inputs, outs, kBlock);
            std::memcpy(outputs[static_cast<size_t>(i)].left.data() + offset, outL.data(),
                        kBlock * sizeof(float));
            std::memcpy(outputs[static_cast<size_t>(i)].right.data() + offset, outR.data(),
                        kBlock * sizeof(float));
        }
    }
    // The references cover the whole input, so both sides are trimmed to the whole blocks before
    // they are compared.
    const size_t whole = h.input.frames() - h.input.frames() % kBlock;
    for (int i = 0; i < count; ++i) {
        Stereo a = outputs[static_cast<size_t>(i)], b = references[static_cast<size_t>(i)];
        a.left.resize(whole);
        a.right.resize(whole);
        b.left.resize(whole);
        b.right.resize(whole);
        expectSame(a, b, format("instance %d of %d", i, count), findings);
    }
    // Done after the comparisons, since it changes the sound of instance 0. The test relies on the
    // other programs storing something other than 0 in parameter 0.
    instances[0]->setParameter(0, 0.0f);
    for (int i = 1; i < count; ++i)
        if (instances[static_cast<size_t>(i)]->getParameter(0) == 0.0f)
            findings.add(format("a value set on instance 0 shows on instance %d", i));
    findings.report(
        report, "habits/many-instances",
        format("%d instances with different programs processed block by block in turn: each sounds as "
               "when alone",
               count));
}

// The sample rate the cells compute with may be shared by all instances of a
// process: an instance prepared at a low rate must survive another one being
// prepared at a much higher rate, whatever its delays then ask of its buffers.
void mixedRates(Habits& h, Report& report) {
    Findings findings;
    // Prepared first and never started again below: another start would prepare it anew after the
    // high-rate instance and bypass the case under test.
    Instance low(h.library);
    low.start(8000.0f, kBlock);
    {
        // Lives only in this block, so it has been prepared, has rendered and is destroyed before
        // low processes its first frame.
        Instance high(h.library);
        high.start(192000.0f, kBlock);
        h.render(high);
    }
    // At 40 BPM a beat lasts 1.5 seconds, 12000 frames at 8000 Hz but 288000 at 192000 Hz. A delay
    // length computed with the wrong rate would be 24 times too long for buffers sized at 8000 Hz.
    low.clock.tempo = 40.0;
    // 60000 frames are 7.5 seconds or five beats, and 30000 are two and a half, so delays of a
    // beat or two come round within the render.
    const size_t frames = h.context.quick ? 30000 : 60000;
    const Stereo input = burstNoise(frames, 8000.0, h.context.seed + 404);
    Renderer renderer(kBlock);
    for (int program = 0; program < low.numPrograms(); ++program) {
        low.dispatch(effSetProgram, 0, program);
        RenderStats stats;
        const Faults faults = analyse(renderer.render(low, input, BlockPlan::fixed(kBlock), stats));
        if (faults.any()) findings.add(format("program %d: %s", program, faults.describe().c_str()));
        if (!stats.problems().empty())
            findings.add(format("program %d: %s", program, stats.problems().c_str()));
    }
    findings.report(
        report, "habits/mixed-rates",
        format("an instance prepared at 8000 Hz processed every program for %zu frames at 40 BPM after "
               "another was prepared at 192000 Hz: finite output within ±1.0",
               frames));
}

}  // namespace

void checkHabits(const Context& context, Report& report) {
    // All checks use this one object, so the input is generated once and the report lines appear
    // in the order of the calls below.
    Habits habits(context);
    settingsBeforeOpen(habits, report);
    transportStarts(habits, report);
    closeWithoutSuspend(habits, report);
    chunkAfterLoad(habits, report);
    hostFields(habits, report);
    bufferLayouts(habits, report);
    audioThreadCalls(habits, report);
    emptyBlocks(habits, report);
    timeInformation(habits, report);
    manyInstances(habits, report);
    mixedRates(habits, report);
}

}  // namespace validate
