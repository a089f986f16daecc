// Programs: every one selected in turn, its name read both ways within the
// limit, every parameter's value and display text afterwards, a block processed;
// program numbers that do not exist change nothing.
#include <set>

#include "Audio.h"
#include "CheckSupport.h"
#include "Checks.h"
#include "HostText.h"

namespace validate {

// One instance goes through all programs without a restart in between, so each program also starts
// from the audio state the one before it left. Text faults of names go to one result line, faults
// of selecting, values, displays and audio to another.
void checkPrograms(const Context& context, Report& report) {
    Library library(context.library);
    Instance instance(library);
    instance.start(44100.0f, 256);
    const int count = instance.numPrograms();
    Renderer renderer(256);
    // Built once, so every program gets the same input: 8192 frames are 32 blocks of 256, in quick
    // mode 8.
    const Stereo input = burstNoise(context.quick ? 2048 : 8192, 44100.0, 11);

    Findings names;
    Findings selection;
    std::set<std::string> distinct;
    for (int p = 0; p < count; ++p) {
        // Read before program p is selected. From p = 1 on, the program selected last is p - 1, so
        // an answer that follows the current program instead of the index shows up.
        const HostText indexed = fetchText(instance, effGetProgramNameIndexed, p, kProgramNameLimit);
        const std::string fault = indexed.fault(format("name of program %d", p));
        if (!fault.empty()) names.add(fault);
        if (indexed.result != 1)
            names.add(
                format("effGetProgramNameIndexed(%d) answers %ld", p, static_cast<long>(indexed.result)));
        if (indexed.text.empty()) names.add(format("program %d has no name", p));
        // Two programs with the same name are no fault; the set merely supplies the number of
        // distinct names for the result line.
        distinct.insert(indexed.text);

        instance.dispatch(effSetProgram, 0, p);
        // Asks back, since the answer to effSetProgram itself is not looked at.
        const intptr_t current = instance.dispatch(effGetProgram);
        if (current != p)
            selection.add(
                format("effGetProgram answers %ld after selecting %d", static_cast<long>(current), p));
        // This opcode takes no index and names the current program, so it has to follow the
        // selection above. Its text must equal the one read by index.
        const HostText name = fetchText(instance, effGetProgramName, 0, kProgramNameLimit);
        const std::string nameFault = name.fault(format("current name of program %d", p));
        if (!nameFault.empty()) names.add(nameFault);
        if (name.text != indexed.text)
            names.add(format("program %d is \"%s\" by index but \"%s\" as current", p, indexed.text.c_str(),
                             name.text.c_str()));
        // An empty string means that no value was out of range.
        const std::string range = valuesOutOfRange(instance);
        if (!range.empty()) selection.add(format("program %d: %s", p, range.c_str()));
        for (int i = 0; i < instance.numParams(); ++i) {
            const HostText display = fetchText(instance, effGetParamDisplay, i, kParameterTextLimit);
            const std::string displayFault = display.fault(format("program %d parameter %d display", p, i));
            if (!displayFault.empty()) selection.add(displayFault);
        }
        RenderStats stats;
        const Faults faults = analyse(renderer.render(instance, input, BlockPlan::fixed(256), stats));
        if (faults.any()) selection.add(format("program %d: %s", p, faults.describe().c_str()));
        if (!stats.problems().empty()) selection.add(format("program %d: %s", p, stats.problems().c_str()));
    }

    // One below the range, the first past its end and one further out: with 16 programs these are
    // -1, 16 and 23. The answer must be 0 and the host's buffer must stay unwritten.
    for (int index : {-1, count, count + 7}) {
        const HostText text = fetchText(instance, effGetProgramNameIndexed, index, kProgramNameLimit);
        if (text.result != 0 || text.written)
            names.add(format("program %d does not exist but has a name", index));
    }
    names.report(report, "programs/names",
                 format("%d program names within %zu characters, %zu distinct", count, kProgramNameLimit,
                        distinct.size()));

    // The state that must survive: the program number and every parameter value as the loop above
    // left them, with the last program selected.
    const intptr_t current = instance.dispatch(effGetProgram);
    const std::vector<float> before = parameterValues(instance);
    // INTPTR_MAX tests the full width of the value argument. On a 64-bit platform its low 32 bits
    // read as -1, so the number is invalid whether or not it is narrowed.
    for (intptr_t value : {intptr_t(-1), intptr_t(count), intptr_t(count) + 1000, intptr_t(INTPTR_MAX)}) {
        instance.dispatch(effSetProgram, 0, value);
        if (instance.dispatch(effGetProgram) != current)
            selection.add(format("effSetProgram(%ld) changed the current program", static_cast<long>(value)));
        // A negative result means no value differs. The values are compared as well as the number,
        // since a program could be loaded without its number changing.
        if (firstDifferentValue(before, parameterValues(instance)) >= 0)
            selection.add(format("effSetProgram(%ld) changed parameter values", static_cast<long>(value)));
    }
    // Reported last because both loops add to these findings.
    selection.report(
        report, "programs/select",
        format("%d programs selected: values in 0..1, display texts within limits, audio finite; "
               "4 invalid numbers ignored",
               count));
}

}  // namespace validate
