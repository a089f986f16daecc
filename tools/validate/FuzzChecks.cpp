// Random input through every host entry: normalized values far outside 0..1 into
// setParameter, random texts into effString2Parameter, and random opcodes with
// random index, value and opt and valid or null pointers into the dispatcher
// (effClose excepted). Nothing may crash, every stored value stays within 0..1
// and the audio stays finite.
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Audio.h"
#include "CheckSupport.h"
#include "Checks.h"
#include "HostText.h"

namespace validate {

namespace {

// Edges of the 0..1 range and of the float format: 1.0000001f is the next float above 1, -1e-7f
// lies just below 0, and 1e-45f rounds to the smallest subnormal. -0 compares equal to 0, so
// reading it back passes the range tests.
const float kSpecialValues[] = {std::numeric_limits<float>::quiet_NaN(),
                                -std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity(),
                                -1.0f,
                                2.0f,
                                -0.0f,
                                1e-45f,
                                FLT_MIN / 2.0f,
                                FLT_MAX,
                                -FLT_MAX,
                                1.0000001f,
                                -1e-7f,
                                0.5f,
                                1e30f};

float randomValue(Random& random) {
    const int kinds = static_cast<int>(sizeof kSpecialValues / sizeof kSpecialValues[0]);
    // Draws from twice the table's length. With 15 entries, picks 0 to 14 take a special value,
    // the eight odd picks from 15 to 29 take unit(), and the seven even ones spread over -10 to
    // 10. Special values keep their share of one half when the table grows.
    const int pick = random.below(kinds * 2);
    if (pick < kinds) return kSpecialValues[pick];
    return pick % 2 ? random.unit() : 20.0f * random.unit() - 10.0f;
}

// Processes a short block of noise and records faults in the output.
void processProbe(Instance& instance, Renderer& renderer, Random& random, const std::string& when,
                  Findings& findings) {
    // The plan's block size equals the noise length, so the probe is one block. The upper bound of
    // 512 matches the size the callers give to start and to their Renderer; raise all three
    // together.
    const size_t frames = static_cast<size_t>(random.between(1, 512));
    RenderStats stats;
    const Faults faults = analyse(renderer.render(instance, burstNoise(frames, 8000.0, random.next()),
                                                  BlockPlan::fixed(static_cast<int>(frames)), stats));
    if (faults.any()) findings.add(when + ": " + faults.describe());
}

void parameterFuzz(const Context& context, Library& library, Report& report) {
    Findings findings;
    Instance instance(library);
    instance.start(8000.0f, 512);
    Renderer renderer(512);
    // The three fuzz groups add 100, 200 and 300 to the seed, so they start from different seeds
    // while one context seed still determines them all.
    Random random(context.seed + 100);
    const int writes = context.quick ? 20000 : 100000;
    const int count = instance.numParams();
    for (int w = 0; w < writes; ++w) {
        const int pick = random.below(20);
        // One write in twenty goes to an index from -1 down to -1000 and one to count up to count
        // + 999. The other eighteen hit an existing parameter, whose value is then read back.
        const int index = pick == 0   ? -1 - random.below(1000)
                          : pick == 1 ? count + random.below(1000)
                                      : random.below(count);
        const float value = randomValue(random);
        instance.setParameter(index, value);
        if (index >= 0 && index < count) {
            const float read = instance.getParameter(index);
            if (!(read >= 0.0f && read <= 1.0f))
                findings.add(format("setParameter(%d, %g) stored %g", index, static_cast<double>(value),
                                    static_cast<double>(read)));
        } else {
            // There is no stored value to judge at a missing index; the read only has to return.
            instance.getParameter(index);
        }
        // Runs at write 0 and after every further 500, 200 times in a full run, which narrows a
        // bad text or bad audio down to the last 500 writes.
        if (w % 500 == 0) {
            for (int i = 0; i < count; ++i) {
                const std::string fault =
                    fetchText(instance, effGetParamDisplay, i, kParameterTextLimit).fault("display");
                if (!fault.empty())
                    findings.add(format("after write %d, parameter %d %s", w, i, fault.c_str()));
            }
            processProbe(instance, renderer, random, format("after write %d", w), findings);
        }
    }
    findings.report(
        report, "fuzz/setParameter",
        format("%d writes of NaN, ±inf, -1, 2, -0, subnormal, huge and random values, some to indices "
               "that do not exist: every value stays within 0..1",
               writes));
}

// The five sources have equal chances. One of them writes a parameter, so producing a text can
// itself change the state of the instance under test.
std::string randomText(Instance& instance, Random& random) {
    static const char* const kTexts[] = {
        "nan",   "NaN",   "-nan",  "inf",  "-inf", "infinity", "1e39", "-1e39",  "0x1p-2",
        "0x10",  "1e-39", "-0",    "  12", "+3",   "",         "\t",   " ",      "dB",
        "12 dB", "-6 dB", "37.5%", "1/8D", "1/8d", "Link",     "link", "Single", "Clean",
        "Ghost", "-",     ".",     "e5",   "0x",   "1e",       "--1",  "100.",   "-24.0"};
    const int kinds = static_cast<int>(sizeof kTexts / sizeof kTexts[0]);
    switch (random.below(5)) {
        case 0:
            return kTexts[random.below(kinds)];
        case 1: {
            instance.setParameter(random.below(instance.numParams()), random.unit());
            // The index is drawn again, so the text may belong to a parameter other than the one
            // just set, and the caller may send it to yet another.
            return parameterDisplay(instance, random.below(instance.numParams()));
        }
        case 2:
            return format("%.*g", random.below(12), static_cast<double>(400.0f * random.unit() - 200.0f));
        case 3:
            // 300 nines make about 1e300, beyond the range of float, and from 309 nines on the
            // number overflows double as well. The zeros give an equally long text whose value is
            // 0.
            return std::string(static_cast<size_t>(random.between(300, 2000)), random.below(2) ? '9' : '0');
        default: {
            std::string text(static_cast<size_t>(random.between(1, 64)), ' ');
            // Byte 0 is left out because it would end the C string early.
            for (char& c : text) c = static_cast<char>(random.between(1, 255));
            return text;
        }
    }
}

void textFuzz(const Context& context, Library& library, Report& report) {
    Findings findings;
    Instance instance(library);
    instance.start(8000.0f, 512);
    Renderer renderer(512);
    Random random(context.seed + 200);
    const int texts = context.quick ? 5000 : 30000;
    long accepted = 0;
    const int count = instance.numParams();
    for (int t = 0; t < texts; ++t) {
        std::string text = randomText(instance, random);
        // About one text in sixteen goes to one of the four indices from count on, which the
        // read-back below skips.
        const int index = random.below(16) == 0 ? count + random.below(4) : random.below(count);
        // The dispatcher takes a non-const pointer, so it gets a writable copy with a terminator,
        // and text stays intact for the message.
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back('\0');
        const intptr_t result = instance.dispatch(effString2Parameter, index, 0, buffer.data());
        accepted += result == 1;
        if (result != 0 && result != 1)
            findings.add(format("effString2Parameter answers %ld", static_cast<long>(result)));
        if (index < count) {
            const float read = instance.getParameter(index);
            // The text is cut to 40 characters in the message: one of 2000 would fill the
            // formatter's buffer and push out the value and the index behind it.
            if (!(read >= 0.0f && read <= 1.0f))
                findings.add(format("text \"%.40s\" stored %g in parameter %d", text.c_str(),
                                    static_cast<double>(read), index));
        }
        if (t % 500 == 0) processProbe(instance, renderer, random, format("after text %d", t), findings);
    }
    instance.dispatch(effString2Parameter, 0, 0, nullptr);
    findings.report(
        report, "fuzz/effString2Parameter",
        format("%d random, numeric, oversized and choice texts (%ld accepted), and a null text: every "
               "value stays within 0..1",
               texts, accepted));
}

// What the host hands over for one dispatcher call: buffers it owns and keeps valid.
struct CallMaterial {
    std::vector<char> text = std::vector<char>(4096, 0);
    std::vector<unsigned char> chunk;
    // effGetChunk can store the plug-in's pointer here; the fuzz neither reads nor frees it.
    void* chunkPointer = nullptr;
    // Room for the 3000 events that fillEvents can build. The pointer list below and the limit in
    // fillEvents have to change with it.
    std::vector<VstMidiEvent> midi = std::vector<VstMidiEvent>(3000);
    std::vector<unsigned char> events =
        std::vector<unsigned char>(sizeof(VstEvents) + 3000 * sizeof(VstEvent*));
    std::vector<unsigned char> record = std::vector<unsigned char>(4096, 0);
};

void fillEvents(CallMaterial& material, Random& random) {
    VstEvents* events = reinterpret_cast<VstEvents*>(material.events.data());
    const int count = random.below(4) == 0 ? random.between(1000, 3000) : random.below(8);
    // numEvents is either count or a number from 0 down to -4, so it never announces more slots
    // than the loop below fills.
    events->numEvents = random.below(10) == 0 ? -random.below(5) : count;
    events->reserved = 0;
    VstEvent** slots = events->events;  // the array runs past the two entries declared
    for (int e = 0; e < count; ++e) {
        VstMidiEvent& midi = material.midi[static_cast<size_t>(e)];
        midi = VstMidiEvent{};
        // One event in five gets a random type. Of the rest, two thirds are MIDI and one third is
        // marked SysEx while keeping the MIDI record's layout and size.
        midi.type = random.below(5) == 0 ? static_cast<int32_t>(random.next())
                    : random.below(3)    ? kVstMidiType
                                         : kVstSysExType;
        midi.byteSize = sizeof(VstMidiEvent);
        midi.deltaFrames =
            random.below(4) == 0 ? static_cast<int32_t>(random.next()) : random.between(-10, 600);
        for (int b = 0; b < 4; ++b) midi.midiData[b] = static_cast<char>(random.next());
        slots[e] = random.below(50) == 0 ? nullptr : reinterpret_cast<VstEvent*>(&midi);
    }
}

int32_t randomOpcode(Random& random) {
    int32_t opcode;
    do {
        const int pick = random.below(8);
        // Five picks in eight stay within 0 to 80, two within 0 to 255, and one uses all 32 bits.
        // effClose is drawn again because it would end the instance while the loop still needs it.
        opcode = pick < 5   ? random.below(81)
                 : pick < 7 ? random.below(256)
                            : static_cast<int32_t>(random.next());
    } while (opcode == effClose);
    return opcode;
}

intptr_t randomPointerSized(Random& random) {
    switch (random.below(6)) {
        case 0:
            // The extremes matter to handlers that negate or narrow value: INTPTR_MIN has no
            // positive counterpart.
            return INTPTR_MIN;
        case 1:
            return INTPTR_MAX;
        case 2:
            return static_cast<intptr_t>((static_cast<uint64_t>(random.next()) << 32) | random.next());
        default:
            return random.between(-2, 40);
    }
}

float randomOpt(Random& random) {
    static const float kRates[] = {
        8000.0f, 11025.0f, 16000.0f, 8000.0f, 0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 1e9f};
    switch (random.below(4)) {
        case 0:
            return randomValue(random);
        case 1:
            return 2e6f * random.unit() - 1e6f;
        default:
            return kRates[random.below(8)];
    }
}

void dispatcherFuzz(const Context& context, Library& library, Report& report) {
    Findings findings;
    Instance instance(library);
    instance.start(8000.0f, 512);
    Renderer renderer(512);
    Random random(context.seed + 300);
    CallMaterial material;
    // Taken before the first random call, so mutated chunks start from a well-formed state
    // whatever the calls do later.
    const std::vector<unsigned char> validChunk = chunkOf(instance);
    const int calls = context.quick ? 20000 : 100000;
    const int count = instance.numParams();
    for (int call = 0; call < calls; ++call) {
        const int32_t opcode = randomOpcode(random);
        // Three draws in four stay close to the parameter range and step just over both of its
        // ends; the fourth uses all 32 bits.
        int32_t index =
            random.below(4) == 0 ? static_cast<int32_t>(random.next()) : random.between(-2, count + 2);
        intptr_t value = randomPointerSized(random);
        float opt = randomOpt(random);
        void* ptr = nullptr;
        const bool withPointer = random.below(10) < 7;
        switch (opcode) {
            case effSetSampleRate:
                // Rates the dispatcher accepts cost an allocation of their size at the next
                // resume; keep them small so that the fuzz stays quick.
                opt = randomOpt(random);
                // NaN, infinities, 0, negative rates and 1e9 pass through unchanged; only the band
                // above 16000 and below 384000 is replaced.
                if (std::isfinite(opt) && opt > 16000.0f && opt < 384000.0f) opt = 8000.0f;
                break;
            case effGetChunk:
                if (withPointer)
                    ptr = &material.chunkPointer;
                else if (random.below(2))
                    value = reinterpret_cast<intptr_t>(&material.chunkPointer);
                break;
            case effSetChunk:
                if (withPointer) {
                    // Half the chunks are copies of the valid one, the others up to 399 zero
                    // bytes. Up to five random bytes are then overwritten, so many copies stay
                    // almost valid and get further than pure noise would.
                    material.chunk = random.below(2)
                                         ? validChunk
                                         : std::vector<unsigned char>(static_cast<size_t>(random.below(400)));
                    for (int f = random.below(6); f > 0 && !material.chunk.empty(); --f)
                        material.chunk[static_cast<size_t>(
                            random.below(static_cast<int>(material.chunk.size())))] =
                            static_cast<unsigned char>(random.next());
                    // An empty vector may return null from data(); one byte keeps this the case
                    // with a real pointer.
                    if (material.chunk.empty()) material.chunk.push_back(0);
                    // A size that is not negative stays within the buffer, so a plug-in that
                    // believes it reads only memory the host owns.
                    value = random.below(8) == 0 ? -random.between(1, 1000)
                                                 : random.between(0, static_cast<int>(material.chunk.size()));
                    ptr = material.chunk.data();
                }
                break;
            case effProcessEvents:
                if (withPointer) {
                    fillEvents(material, random);
                    ptr = material.events.data();
                }
                break;
            case 42:  // effSetSpeakerArrangement: value and ptr both point at arrangements
            case 69:  // effGetSpeakerArrangement
                std::memset(material.record.data(), 0, material.record.size());
                value = withPointer ? reinterpret_cast<intptr_t>(material.record.data()) : 0;
                ptr = withPointer ? material.record.data() + 2048 : nullptr;
                break;
            default:
                if (withPointer) {
                    const std::string text = randomText(instance, random);
                    const size_t length =
                        text.size() < material.text.size() - 1 ? text.size() : material.text.size() - 1;
                    // The buffer keeps its full 4096 bytes however short the text is, which leaves
                    // room for opcodes that write a text back through ptr.
                    std::memcpy(material.text.data(), text.data(), length);
                    material.text[length] = '\0';
                    ptr = material.text.data();
                }
                break;
        }
        instance.dispatch(opcode, index, value, ptr, opt);
        if (call % 64 == 0) {
            const std::string range = valuesOutOfRange(instance);
            if (!range.empty())
                findings.add(format("after call %d (opcode %d): %s", call, opcode, range.c_str()));
        }
        if (call % 256 == 0)
            processProbe(instance, renderer, random, format("after call %d", call), findings);
    }
    // The periodic tests miss the tail: of 100000 calls, the last one followed by a range test is
    // 99968, so the calls up to 99999 are covered only here.
    const std::string range = valuesOutOfRange(instance);
    if (!range.empty()) findings.add("at the end: " + range);
    processProbe(instance, renderer, random, "at the end", findings);
    findings.report(
        report, "fuzz/dispatcher",
        format("%d calls with random opcodes, index, value and opt and valid or null pointers: no crash, "
               "every value within 0..1, audio finite",
               calls));
}

}  // namespace

// The groups share the library but create their own Instance, so parameters and programs scrambled
// by one group do not carry over to the next.
void checkFuzz(const Context& context, Report& report) {
    Library library(context.library);
    parameterFuzz(context, library, report);
    textFuzz(context, library, report);
    dispatcherFuzz(context, library, report);
}

}  // namespace validate
