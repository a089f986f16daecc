// State chunks: random settings and every program through a chunk into a new
// instance give the same values, texts, chunk and audio; the chunk the host holds
// stays as it was until it asks again; cut and corrupted chunks change nothing
// they should not and never leave a value outside 0..1.
#include <cstring>

#include "Audio.h"
#include "CheckSupport.h"
#include "Checks.h"
#include "HostText.h"

namespace validate {

namespace {

constexpr float kRate = 44100.0f;
constexpr int kBlock = 512;

// Draws in parameter order, so the same seed gives the same settings.
void randomise(Instance& instance, Random& random) {
    for (int i = 0; i < instance.numParams(); ++i) {
        // Two of the eight picks set the ends of the range exactly, which a plain random value
        // would hardly ever hit.
        const int pick = random.below(8);
        instance.setParameter(i, pick == 0 ? 0.0f : pick == 1 ? 1.0f : random.unit());
    }
}

// Compares everything the host can see of two instances' parameters.
void compareParameters(Instance& a, Instance& b, const std::string& what, Findings& findings) {
    // a is the expected side and b the restored one; the messages depend on that order. The method
    // stops at the first difference, so one bad state does not use up the few faults that Findings
    // keeps.
    const int differing = firstDifferentValue(parameterValues(a), parameterValues(b));
    if (differing >= 0) {
        // Nine significant digits are enough to tell any two different floats apart, so the two
        // numbers cannot print alike.
        findings.add(format("%s: parameter %d reads %.9g instead of %.9g", what.c_str(), differing,
                            static_cast<double>(b.getParameter(differing)),
                            static_cast<double>(a.getParameter(differing))));
        return;
    }
    // Reached only when all values agree, so a difference here lies in the text and not in the
    // number behind it.
    for (int i = 0; i < a.numParams(); ++i)
        if (parameterDisplay(a, i) != parameterDisplay(b, i)) {
            findings.add(format("%s: parameter %d shows \"%s\" instead of \"%s\"", what.c_str(), i,
                                parameterDisplay(b, i).c_str(), parameterDisplay(a, i).c_str()));
            return;
        }
}

// Both instances live through all states. A value that a chunk failed to carry would therefore
// still hold what the state before it left in the restored instance, and the comparison would show
// it.
void roundTrips(const Context& context, Library& library, Report& report) {
    Findings findings;
    Instance source(library), restored(library);
    source.start(kRate, kBlock);
    restored.start(kRate, kBlock);
    Renderer renderer(kBlock);
    Random random(context.seed);
    const int states = context.quick ? 8 : 24;
    const size_t frames = static_cast<size_t>((context.quick ? 0.2 : 0.5) * kRate);
    for (int state = 0; state < states; ++state) {
        randomise(source, random);
        // Even states use a bank chunk (0), odd ones a program chunk (1), and the same choice must
        // be passed when it is applied and read again. 24 states give 12 of each, quick mode 4 of
        // each.
        std::vector<unsigned char> chunk = chunkOf(source, state % 2);
        if (chunk.empty()) {
            findings.add("no chunk");
            // Ends the loop but not the check: the finding is still reported below.
            break;
        }
        // Taken before the chunk is applied. It serves twice: to see whether the host's bytes were
        // altered, and as what the restored instance must write in its turn.
        const std::vector<unsigned char> written = chunk;
        // A refusal does not end the round; the comparisons that follow then show what the
        // restored instance holds instead.
        if (!applyChunk(restored, chunk, state % 2))
            findings.add(format("state %d: the chunk was refused", state));
        if (chunk != written) findings.add(format("state %d: effSetChunk changed the host's bytes", state));
        const std::string what = format("state %d", state);
        compareParameters(source, restored, what, findings);
        if (chunkOf(restored, state % 2) != written)
            findings.add(what + ": the restored instance writes another chunk");

        // Both are reset before rendering, so audio left over from the previous state cannot make
        // them differ.
        source.restart();
        restored.restart();
        const Stereo input = burstNoise(frames, kRate, context.seed + static_cast<uint32_t>(state));
        RenderStats sourceStats, restoredStats;
        const Stereo a = renderer.render(source, input, BlockPlan::fixed(kBlock), sourceStats);
        const Stereo b = renderer.render(restored, input, BlockPlan::fixed(kBlock), restoredStats);
        size_t frame = 0;
        if (!identical(a, b, &frame))
            findings.add(
                format("%s: the restored instance sounds different from frame %zu", what.c_str(), frame));
        // Analysing one render is enough, since the other is identical or has been reported as
        // different.
        const Faults faults = analyse(a);
        if (faults.any()) findings.add(what + ": " + faults.describe());
    }
    findings.report(
        report, "state/round-trip",
        format("%d random settings (bank and program chunks) restored into another instance: the same "
               "values, display texts, chunk and %.1f s of audio",
               states, static_cast<double>(frames) / kRate));
}

// Neither instance is started, so chunks and texts must work before a sample rate is set. The
// restored instance is never told to select a program; what it shows comes from the chunk.
void programRoundTrips(Library& library, Report& report) {
    Findings findings;
    Instance source(library), restored(library);
    for (int p = 0; p < source.numPrograms(); ++p) {
        source.dispatch(effSetProgram, 0, p);
        std::vector<unsigned char> chunk = chunkOf(source);
        if (!applyChunk(restored, chunk)) findings.add(format("program %d: the chunk was refused", p));
        compareParameters(source, restored, format("program %d", p), findings);
    }
    findings.report(
        report, "state/programs",
        format("the chunk of each of the %d programs restores its values and texts", source.numPrograms()));
}

void heldChunk(Library& library, Report& report) {
    Findings findings;
    Instance instance(library);
    instance.start(kRate, kBlock);
    void* data = nullptr;
    // Asks the dispatcher directly because the check needs the plug-in's own pointer. The return
    // value is the size in bytes.
    const intptr_t size = instance.dispatch(effGetChunk, 0, 0, &data);
    if (size <= 0 || !data) {
        report.fail("state/held-chunk", "no chunk");
        return;
    }
    // A copy in the host's memory, to hold against the same address later.
    const std::vector<unsigned char> copy(static_cast<unsigned char*>(data),
                                          static_cast<unsigned char*>(data) + size);
    Random random(99);
    // From here to the comparison nothing may request a chunk, chunkOf included: asking again
    // allows the plug-in to replace the bytes, and the check would no longer show anything.
    randomise(instance, random);
    instance.dispatch(effSetProgram, 0, instance.numPrograms() - 1);
    Renderer renderer(kBlock);
    RenderStats stats;
    renderer.render(instance, burstNoise(4096, kRate, 5), BlockPlan::fixed(kBlock), stats);
    for (int i = 0; i < instance.numParams(); ++i) parameterDisplay(instance, i);
    // Reads through the pointer handed out earlier, so the instance has to be open still.
    if (std::memcmp(copy.data(), data, copy.size()) != 0)
        findings.add("the chunk handed out changed before the host asked again");
    findings.report(
        report, "state/held-chunk",
        format("the %ld-byte chunk handed out stays unchanged through parameter, program and audio calls",
               static_cast<long>(size)));
}

// Being accepted is no fault in itself, since an altered byte can still form a valid chunk. What
// must hold after every attempt is that all values lie in 0..1.
void malformedChunks(const Context& context, Library& library, Report& report) {
    Findings findings;
    Instance donor(library), target(library);
    target.start(kRate, kBlock);
    Random random(context.seed + 17);
    randomise(donor, random);
    const std::vector<unsigned char> valid = chunkOf(donor);
    long tried = 0, accepted = 0;
    // The bytes are taken by value, so each attempt has its own buffer and the valid chunk stays
    // intact for the next. The size is separate so that it can contradict the buffer.
    auto attempt = [&](std::vector<unsigned char> bytes, intptr_t size, const std::string& what) {
        ++tried;
        // The comparison adds 1 for an accepted chunk and 0 otherwise. The target is not reset, so
        // what one attempt changed is the starting point of the next.
        accepted += target.dispatch(effSetChunk, 0, size, bytes.empty() ? nullptr : bytes.data()) == 1;
        const std::string range = valuesOutOfRange(target);
        if (!range.empty()) findings.add(what + ": " + range);
    };
    // Tries every length from 0 up to one byte short of the whole; the complete chunk is not among
    // them. At length 0 the buffer is empty and a null pointer is passed.
    for (size_t cut = 0; cut < valid.size(); ++cut)
        attempt(std::vector<unsigned char>(valid.begin(), valid.begin() + static_cast<long>(cut)),
                static_cast<intptr_t>(cut), format("cut to %zu bytes", cut));
    const int corruptions = context.quick ? 300 : 2000;
    for (int c = 0; c < corruptions; ++c) {
        std::vector<unsigned char> bytes = valid;
        // One to eight bytes are overwritten. The same place can be drawn twice and a new byte can
        // equal the old one, so fewer may really change.
        const int flips = 1 + random.below(8);
        for (int f = 0; f < flips; ++f) {
            const size_t at = static_cast<size_t>(random.below(static_cast<int>(bytes.size())));
            bytes[at] = random.below(4) == 0 ? static_cast<unsigned char>(0xFF)
                                             : static_cast<unsigned char>(random.next());
        }
        attempt(bytes, static_cast<intptr_t>(bytes.size()), format("corruption %d", c));
    }
    // A null pointer with a size that promises data. The next two are the reverse: real bytes with
    // a size that denies them.
    attempt({}, 317, "null pointer");
    attempt(valid, -1, "negative size");
    attempt(valid, 0, "size 0");
    Renderer renderer(kBlock);
    RenderStats stats;
    // Rendered once at the end, on whatever settings the accepted chunks left behind.
    const Faults faults =
        analyse(renderer.render(target, burstNoise(8192, kRate, 6), BlockPlan::fixed(kBlock), stats));
    if (faults.any()) findings.add("audio afterwards: " + faults.describe());
    // For a valid chunk of 100 bytes the number tried is 100 + 2000 + 3 = 2103, or 403 in quick
    // mode.
    findings.report(
        report, "state/malformed",
        format("%ld cut, corrupted, null and negative-size chunks (%ld accepted): no crash, every value "
               "within 0..1, audio finite afterwards",
               tried, accepted));
}

}  // namespace

// Each part creates its own instances, which are gone when it returns, so the parts share nothing
// but the loaded library.
void checkState(const Context& context, Report& report) {
    Library library(context.library);
    roundTrips(context, library, report);
    programRoundTrips(library, report);
    heldChunk(library, report);
    malformedChunks(context, library, report);
}

}  // namespace validate
