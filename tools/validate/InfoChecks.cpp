// What a host reads before it uses an effect: names, counts, flags, every
// parameter's texts and properties, pins and capabilities, all within the VST
// text limits, and out-of-range requests refused without writing anything.
#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "CheckSupport.h"
#include "Checks.h"
#include "HostText.h"

namespace validate {

namespace {

constexpr unsigned char kGuard = 0xA5;

// A property record followed by guard bytes; `result` is the dispatcher's answer.
template <class Record>
struct GuardedRecord {
    // The record starts out filled with the guard value, not zeros, so fields the plug-in leaves
    // alone hold meaningless numbers; callers read `record` only after `result` is 1. Copying the
    // bytes out requires Record to be trivially copyable.
    explicit GuardedRecord(Instance& instance, int32_t opcode, int32_t index)
        : bytes(sizeof(Record) + 64, kGuard) {
        result = instance.dispatch(opcode, index, 0, bytes.data());
        std::memcpy(&record, bytes.data(), sizeof(Record));
    }
    bool overrun() const {
        for (size_t i = sizeof(Record); i < bytes.size(); ++i)
            if (bytes[i] != kGuard) return true;
        return false;
    }
    // Looks at the record's own bytes only; a write that lands purely in the guard area shows up
    // in overrun() instead.
    bool written() const {
        for (size_t i = 0; i < sizeof(Record); ++i)
            if (bytes[i] != kGuard) return true;
        return false;
    }
    std::vector<unsigned char> bytes;
    Record record;
    intptr_t result = 0;
};

// The search stops at the field's size, so a label without a terminator is not read into the field
// behind it.
bool terminatedWithin(const char* text, size_t size) { return std::memchr(text, 0, size) != nullptr; }

void checkIdentity(Instance& instance, Report& report) {
    Findings findings;
    const HostText name = fetchText(instance, effGetEffectName, 0, kEffectNameLimit);
    const HostText vendor = fetchText(instance, effGetVendorString, 0, kVendorTextLimit);
    const HostText product = fetchText(instance, effGetProductString, 0, kVendorTextLimit);
    for (const auto& [text, what] :
         {std::pair{&name, "effect name"}, {&vendor, "vendor string"}, {&product, "product string"}}) {
        const std::string fault = text->fault(what);
        if (!fault.empty()) findings.add(fault);
        // The answer is judged apart from the text: an effect that writes nothing passes fault(),
        // but is still reported here unless it answers 1.
        if (text->result != 1) findings.add(format("%s answers %ld", what, static_cast<long>(text->result)));
    }
    // fault() accepts an empty or unwritten text, so the name needs its own test. An empty vendor
    // or product string is not a finding by itself.
    if (name.text.empty()) findings.add("empty effect name");
    const intptr_t vstVersion = instance.dispatch(effGetVstVersion);
    if (vstVersion != kVstVersion)
        findings.add(format("effGetVstVersion answers %ld", static_cast<long>(vstVersion)));
    const intptr_t category = instance.dispatch(effGetPlugCategory);
    if (category < 1 || category > 11)
        findings.add(format("category %ld is no VST 2.4 category", static_cast<long>(category)));
    const bool synth = (instance.effect->flags & effFlagsIsSynth) != 0;
    // Works in both directions: a synth flag with another category is reported, and so is the
    // synth category without the flag.
    if (synth != (category == kPlugCategSynth)) findings.add("the synth flag and the category disagree");
    if (instance.effect->uniqueID == 0) findings.add("unique identifier 0");
    // No value counts as wrong here; the vendor version only appears in the report line.
    const intptr_t vendorVersion = instance.dispatch(effGetVendorVersion);
    findings.report(report, "info/identity",
                    format("\"%s\" by \"%s\" (\"%s\"), vendor version %ld, category %ld", name.text.c_str(),
                           vendor.text.c_str(), product.text.c_str(), static_cast<long>(vendorVersion),
                           static_cast<long>(category)));
}

void checkFlags(Instance& instance, Report& report) {
    Findings findings;
    const AEffect* effect = instance.effect;
    if (!(effect->flags & effFlagsCanReplacing)) findings.add("effFlagsCanReplacing is not set");
    // A host that goes by the flag would call through this pointer, so the two must agree.
    if ((effect->flags & effFlagsCanDoubleReplacing) && !effect->processDoubleReplacing)
        findings.add("double replacing announced without an entry");
    if (effect->flags & effFlagsProgramChunks) {
        void* data = nullptr;
        // Index 0 asks for the chunk of the whole bank. The effect points `data` at memory it
        // keeps owning, so nothing is freed here.
        const intptr_t size = instance.dispatch(effGetChunk, 0, 0, &data);
        if (size <= 0 || !data) findings.add("program chunks announced but effGetChunk gives none");
    }
    if (effect->initialDelay < 0) findings.add("negative initial delay");
    // The negated comparison also catches NaN, which `ioRatio <= 0.0f` would let through.
    if (!(effect->ioRatio > 0.0f)) findings.add("ioRatio is not positive");
    const intptr_t tail = instance.dispatch(effGetTailSize);
    if (tail < 0) findings.add("negative tail size");
    findings.report(
        report, "info/flags",
        format("flags 0x%x, initial delay %d, tail %ld frames", static_cast<unsigned>(effect->flags),
               effect->initialDelay, static_cast<long>(tail)));
}

// Goes through every existing index first, then through indices outside the range, and gathers all
// findings before it reports, so that one bad parameter does not hide the next.
void checkParameters(Instance& instance, Report& report) {
    Findings findings;
    std::set<std::string> names;
    const int count = instance.numParams();
    for (int i = 0; i < count; ++i) {
        const HostText name = fetchText(instance, effGetParamName, i, kParameterTextLimit);
        const HostText label = fetchText(instance, effGetParamLabel, i, kParameterTextLimit);
        const HostText display = fetchText(instance, effGetParamDisplay, i, kParameterTextLimit);
        for (const auto& [text, what] :
             {std::pair{&name, "name"}, {&label, "label"}, {&display, "display"}}) {
            const std::string fault = text->fault(format("parameter %d %s", i, what));
            if (!fault.empty()) findings.add(fault);
        }
        if (name.text.empty()) findings.add(format("parameter %d has no name", i));
        // Empty names take part as well: with three unnamed parameters, each is reported as
        // nameless and the second and third also as repeats.
        if (!names.insert(name.text).second)
            findings.add(format("parameter name \"%s\" repeats", name.text.c_str()));
        // Only an untouched buffer is a finding. A display that consists of a lone terminator was
        // written and passes, and a missing label is accepted too.
        if (!display.written) findings.add(format("parameter %d has no display text", i));
        const intptr_t automatable = instance.dispatch(effCanBeAutomated, i);
        if (automatable != 0 && automatable != 1)
            findings.add(format("effCanBeAutomated(%d) answers %ld", i, static_cast<long>(automatable)));

        GuardedRecord<VstParameterProperties> properties(instance, effGetParameterProperties, i);
        if (properties.overrun()) findings.add(format("parameter %d properties overrun the record", i));
        // Properties are optional: any answer but 1 is taken as "none given" and the fields are
        // left unread. The overrun test above applies whatever the answer is.
        if (properties.result == 1) {
            const VstParameterProperties& p = properties.record;
            if (!terminatedWithin(p.label, sizeof p.label) ||
                !terminatedWithin(p.shortLabel, sizeof p.shortLabel) ||
                !terminatedWithin(p.categoryLabel, sizeof p.categoryLabel))
                findings.add(format("parameter %d properties hold an unterminated label", i));
            // The numeric fields mean something only when their flag is set, so each test looks at
            // the flag first. A range of 5..2 is reported, while equal bounds such as 3..3 pass.
            if ((p.flags & kVstParameterUsesIntegerMinMax) && p.minInteger > p.maxInteger)
                findings.add(format("parameter %d integer range %d..%d", i, p.minInteger, p.maxInteger));
            if ((p.flags & kVstParameterUsesIntStep) && (p.stepInteger <= 0 || p.largeStepInteger <= 0))
                findings.add(format("parameter %d integer steps are not positive", i));
            // As with ioRatio, the comparisons are negated as a group so that a NaN step is
            // reported along with zero and negative ones.
            if ((p.flags & kVstParameterUsesFloatStep) &&
                !(p.stepFloat > 0.0f && p.smallStepFloat > 0.0f && p.largeStepFloat > 0.0f))
                findings.add(format("parameter %d float steps are not positive", i));
        }
    }
    // Requests for parameters that do not exist must be refused without writing.
    for (int index : {-1, count, count + 1000}) {
        // With 10 parameters the indices tried are -1, 10 and 1010: just below the range, the
        // first one past it, and far beyond it. The texts are judged by the bytes written, not by
        // the dispatcher's answer.
        for (int32_t opcode : {effGetParamName, effGetParamLabel, effGetParamDisplay}) {
            const HostText text = fetchText(instance, opcode, index, kParameterTextLimit);
            if (text.written || text.overrun)
                findings.add(format("opcode %d wrote a text for parameter %d", opcode, index));
        }
        GuardedRecord<VstParameterProperties> properties(instance, effGetParameterProperties, index);
        // Unlike the texts, a refusal here takes both an answer of 0 and an untouched record.
        if (properties.result != 0 || properties.written())
            findings.add(format("properties of parameter %d were given", index));
        // The snapshot is taken anew for each index, so that a change caused by one bad index is
        // not blamed on the next.
        const std::vector<float> before = parameterValues(instance);
        instance.setParameter(index, 0.3f);
        const float read = instance.getParameter(index);
        // There is no right value for a parameter that does not exist; any finite number is
        // accepted.
        if (!std::isfinite(read))
            findings.add(format("getParameter(%d) reads %g", index, static_cast<double>(read)));
        if (firstDifferentValue(before, parameterValues(instance)) >= 0)
            findings.add(format("setParameter(%d) changed another parameter", index));
    }
    findings.report(report, "info/parameters",
                    format("%d parameters: names, labels, display texts and properties within limits, "
                           "out-of-range indices refused",
                           count));
}

void checkPins(Instance& instance, Report& report) {
    Findings findings;
    int described = 0;
    struct Side {
        int32_t opcode;
        int count;
        const char* what;
    };
    const Side sides[] = {{effGetInputProperties, instance.effect->numInputs, "input"},
                          {effGetOutputProperties, instance.effect->numOutputs, "output"}};
    for (const auto& [opcode, count, what] : sides) {
        // The loop runs one past the end on purpose. With 2 inputs it asks for 0, 1 and 2, and pin
        // 2 must be answered with 0 and an untouched record. An effect without inputs is still
        // asked for input 0.
        for (int i = 0; i <= count; ++i) {
            GuardedRecord<VstPinProperties> pin(instance, opcode, i);
            if (pin.overrun()) findings.add(format("%s %d properties overrun the record", what, i));
            if (i == count) {
                if (pin.result != 0 || pin.written())
                    findings.add(format("%s %d does not exist but was described", what, i));
                continue;
            }
            // An effect may decline to describe a pin it has; that is not a finding, the pin is
            // just left out of the count in the report line.
            if (pin.result != 1) continue;
            ++described;
            if (!terminatedWithin(pin.record.label, sizeof pin.record.label) ||
                !terminatedWithin(pin.record.shortLabel, sizeof pin.record.shortLabel))
                findings.add(format("%s %d has an unterminated label", what, i));
            if (!(pin.record.flags & kVstPinIsActive)) findings.add(format("%s %d is not active", what, i));
        }
    }
    findings.report(report, "info/pins",
                    format("%d pins described, the one past each count refused", described));
}

void checkCapabilities(Instance& instance, Report& report) {
    Findings findings;
    // The list ends with near misses of real queries, one differing in case and one in a trailing
    // space. They are held to the same rule as the others: any answer from -1 to 1 will do,
    // whether or not the effect claims the ability.
    static const char* const kQueries[] = {"receiveVstTimeInfo",
                                           "receiveVstEvents",
                                           "receiveVstMidiEvent",
                                           "sendVstEvents",
                                           "sendVstMidiEvent",
                                           "bypass",
                                           "offline",
                                           "midiProgramNames",
                                           "plugAsChannelInsert",
                                           "",
                                           "Bypass",
                                           "receiveVstTimeInfo "};
    std::string answers;
    for (const char* query : kQueries) {
        // The dispatcher takes a writable pointer, so the plug-in gets a copy with its terminator.
        // Writing into the literal itself would be undefined behaviour, and the original is needed
        // for the comparison below.
        std::vector<char> text(query, query + std::strlen(query) + 1);
        const intptr_t answer = instance.dispatch(effCanDo, 0, 0, text.data());
        if (answer < -1 || answer > 1)
            findings.add(format("effCanDo(\"%s\") answers %ld", query, static_cast<long>(answer)));
        if (std::strcmp(text.data(), query) != 0)
            findings.add(format("effCanDo changed the host's text \"%s\"", query));
    }
    // The answer is dropped because returning from the call is the whole test; an effect that
    // dereferences the null text would bring the process down here.
    instance.dispatch(effCanDo, 0, 0, nullptr);
    const intptr_t midiIn = instance.dispatch(effGetNumMidiInputChannels);
    const intptr_t midiOut = instance.dispatch(effGetNumMidiOutputChannels);
    // A MIDI port carries 16 channels, so no more can be claimed; 0 is a valid answer.
    if (midiIn < 0 || midiIn > 16 || midiOut < 0 || midiOut > 16)
        findings.add(
            format("MIDI channels %ld in, %ld out", static_cast<long>(midiIn), static_cast<long>(midiOut)));
    // 1 accepts 32-bit processing; 0 comes from effects older than the opcode.
    const intptr_t precision = instance.dispatch(effSetProcessPrecision, 0, kVstProcessPrecision32);
    if (precision != 0 && precision != 1)
        findings.add(format("effSetProcessPrecision answers %ld", static_cast<long>(precision)));
    findings.report(
        report, "info/capabilities",
        format("%zu effCanDo queries answered -1..1, null text survived, MIDI %ld in / %ld out",
               sizeof kQueries / sizeof kQueries[0], static_cast<long>(midiIn), static_cast<long>(midiOut)));
}

}  // namespace

// All checks share one instance, which is never started: the effect is questioned before it has
// been sent a sample rate, a block size or a resume. The library is declared first so that it is
// destroyed last, after the instance has sent effClose.
void checkInfo(const Context& context, Report& report) {
    Library library(context.library);
    Instance instance(library);
    checkIdentity(instance, report);
    checkFlags(instance, report);
    checkParameters(instance, report);
    checkPins(instance, report);
    checkCapabilities(instance, report);
}

}  // namespace validate
