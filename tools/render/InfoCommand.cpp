/*
 * Prints a text report on a loaded plug-in, gathered through its dispatcher and the fields of its
 * AEffect. printInfo first opens the plug-in and tells it a sample rate and block size, then
 * writes the identity, the programs and the parameter table. The table is not a passive read:
 * parameterRows moves each parameter to 0 and 1 to collect the texts there and sets the earlier
 * value again.
 */
#include "InfoCommand.h"

#include <algorithm>
#include <vector>

#include "PluginControls.h"

namespace vrender {

namespace {

// Reads the id as four characters, highest byte first: 0x41424344 gives "ABCD". One byte outside
// printable ASCII makes the result empty, and printInfo then shows the hexadecimal number alone.
std::string fourCharacterCode(int32_t id) {
    std::string code;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((static_cast<uint32_t>(id) >> shift) & 0xFF);
        // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it
        // is unsigned, they fail the second.
        if (c < 0x20 || c > 0x7E) return "";
        code += c;
    }
    return code;
}

std::string flagNames(int32_t flags) {
    static const struct {
        int32_t bit;
        const char* name;
    } known[] = {
        {effFlagsHasEditor, "editor"},
        {effFlagsCanReplacing, "processReplacing"},
        {effFlagsProgramChunks, "program chunks"},
        {effFlagsIsSynth, "synth"},
        {effFlagsNoSoundInStop, "no sound in stop"},
        {effFlagsCanDoubleReplacing, "processDoubleReplacing"},
    };
    std::string names;
    // Collects the bits that no table entry names, so an unknown flag is still shown: the editor
    // bit together with 0x8000 gives "editor, other bits 0x8000".
    int32_t rest = flags;
    for (const auto& k : known) {
        if (!(flags & k.bit)) continue;
        names += (names.empty() ? "" : ", ") + std::string(k.name);
        rest &= ~k.bit;
    }
    if (rest) {
        char other[32];
        std::snprintf(other, sizeof other, "0x%X", static_cast<unsigned>(rest));
        names += (names.empty() ? "other bits " : ", other bits ") + std::string(other);
    }
    return names.empty() ? "none" : names;
}

struct ParameterRow {
    std::string index, name, unit, current, atZero, atOne;
};

// Reads each parameter's texts at its current value and at both ends, then restores the value.
std::vector<ParameterRow> parameterRows(vhost::LoadedPlugin& plugin) {
    std::vector<ParameterRow> rows;
    for (int i = 0; i < plugin.effect->numParams; ++i) {
        ParameterRow row;
        row.index = std::to_string(i);
        row.name = requestText(plugin, effGetParamName, i);
        row.unit = requestText(plugin, effGetParamLabel, i);
        // Has to be read before the first setParameter below, which changes what the plug-in
        // displays.
        row.current = requestText(plugin, effGetParamDisplay, i);
        const float value = plugin.getParameter(i);
        plugin.setParameter(i, 0.0f);
        row.atZero = requestText(plugin, effGetParamDisplay, i);
        plugin.setParameter(i, 1.0f);
        row.atOne = requestText(plugin, effGetParamDisplay, i);
        // Restored before the next parameter is visited, so the following rows are read with this
        // one back at its own value.
        plugin.setParameter(i, value);
        rows.push_back(row);
    }
    return rows;
}

void printTable(const std::vector<ParameterRow>& rows, std::FILE* out) {
    const ParameterRow head{"#", "name", "unit", "current", "at 0", "at 1"};
    // Five widths for six columns: the last one is printed without padding, so lines carry no
    // trailing blanks. Starting from the headings keeps a column at least as wide as its title.
    size_t w[5] = {head.index.size(), head.name.size(), head.unit.size(), head.current.size(),
                   head.atZero.size()};
    for (const auto& r : rows) {
        w[0] = std::max(w[0], r.index.size());
        w[1] = std::max(w[1], r.name.size());
        w[2] = std::max(w[2], r.unit.size());
        w[3] = std::max(w[3], r.current.size());
        w[4] = std::max(w[4], r.atZero.size());
    }
    auto line = [&](const ParameterRow& r) {
        std::fprintf(out, "  %*s  %-*s  %-*s  %-*s  %-*s  %s\n", static_cast<int>(w[0]),
                     r.index.c_str(), static_cast<int>(w[1]), r.name.c_str(),
                     static_cast<int>(w[2]), r.unit.c_str(), static_cast<int>(w[3]),
                     r.current.c_str(), static_cast<int>(w[4]), r.atZero.c_str(), r.atOne.c_str());
    };
    line(head);
    for (const auto& r : rows) line(r);
}

}  // namespace

void printInfo(vhost::LoadedPlugin& plugin, const std::string& path, std::FILE* out) {
    // The plug-in is opened and configured before any question, since answers such as the tail
    // size in frames can depend on the sample rate.
    plugin.dispatch(effOpen);
    plugin.dispatch(effSetSampleRate, 0, 0, nullptr, kInfoSampleRate);
    plugin.dispatch(effSetBlockSize, 0, 512);
    const AEffect& e = *plugin.effect;

    const std::string code = fourCharacterCode(e.uniqueID);
    char id[64];
    // Gives "ABCD (0x41424344)" for a readable code and "0x00000001" for an id without one.
    std::snprintf(id, sizeof id, "%s%s0x%08X%s", code.empty() ? "" : code.c_str(),
                  code.empty() ? "" : " (", static_cast<unsigned>(e.uniqueID), code.empty() ? "" : ")");
    const intptr_t category = plugin.dispatch(effGetPlugCategory);
    const intptr_t tail = plugin.dispatch(effGetTailSize);

    std::fprintf(out, "Plug-in        %s\n", path.c_str());
    std::fprintf(out, "Name           %s\n", requestText(plugin, effGetEffectName).c_str());
    std::fprintf(out, "Vendor         %s\n", requestText(plugin, effGetVendorString).c_str());
    std::fprintf(out, "Product        %s\n", requestText(plugin, effGetProductString).c_str());
    std::fprintf(out, "Version        %ld (vendor version %ld)\n", static_cast<long>(e.version),
                 static_cast<long>(plugin.dispatch(effGetVendorVersion)));
    std::fprintf(out, "Unique ID      %s\n", id);
    std::fprintf(out, "VST version    %ld\n", static_cast<long>(plugin.dispatch(effGetVstVersion)));
    // The string made by std::to_string lives until the end of the whole fprintf call, so its
    // c_str() is still valid when printed.
    std::fprintf(out, "Category       %s\n",
                 category == kPlugCategEffect  ? "effect"
                 : category == kPlugCategSynth ? "synth"
                                               : std::to_string(category).c_str());
    std::fprintf(out, "Inputs         %d\n", e.numInputs);
    std::fprintf(out, "Outputs        %d\n", e.numOutputs);
    std::fprintf(out, "Flags          0x%X (%s)\n", static_cast<unsigned>(e.flags),
                 flagNames(e.flags).c_str());
    std::fprintf(out, "Initial delay  %d frames\n", e.initialDelay);
    // In VST 2.4 a tail of 1 means no tail and 0 means the plug-in does not say, so only larger
    // values are lengths: 88200 frames print as 2.0 s at 44100 Hz.
    if (tail > 1)
        std::fprintf(out, "Tail size      %ld frames (%.1f s at %.0f Hz)\n", static_cast<long>(tail),
                     static_cast<double>(tail) / kInfoSampleRate, static_cast<double>(kInfoSampleRate));
    else
        std::fprintf(out, "Tail size      %s\n", tail == 1 ? "none" : "not reported");

    const auto programs = programNames(plugin);
    std::fprintf(out, "\nPrograms (%d)\n", static_cast<int>(programs.size()));
    // Digits of the program count, which is enough for the largest index: 16 programs give width 2
    // for the numbers 0 to 15.
    const int width = static_cast<int>(std::to_string(programs.size()).size());
    for (size_t i = 0; i < programs.size(); ++i)
        std::fprintf(out, "  %*d  %s\n", width, static_cast<int>(i), programs[i].c_str());

    std::fprintf(out, "\nParameters (%d)\n", e.numParams);
    printTable(parameterRows(plugin), out);
}

}  // namespace vrender
