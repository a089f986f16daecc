/*
 * Turns the names, numbers and values a user types into requests to a loaded plug-in, and its
 * answers into text. No state is kept between calls: names and ranges are asked of the plug-in
 * afresh. Setting a parameter first probes what its display shows, at every step or at both ends,
 * checks the typed text against that, and leaves the conversion to the plug-in. Listing programs
 * or probing a parameter can change the plug-in's state for a moment and then puts it back, so
 * neither belongs in the middle of processing.
 */
#include "PluginControls.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Errors.h"

namespace vrender {

namespace {

// Compares byte by byte. The casts matter: std::tolower is undefined for a negative char, which a
// byte of UTF-8 text can be.
bool sameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A non-negative decimal number and nothing else.
bool readIndex(const std::string& text, long& index) {
    // At most nine digits keep the value inside a 32-bit long and an int, so strtol cannot
    // overflow and callers may cast the result.
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    index = std::strtol(text.c_str(), nullptr, 10);
    return true;
}

// Exact match first, so that a name differing only in case from another still selects itself.
int findName(const std::vector<std::string>& names, const std::string& wanted) {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == wanted) return static_cast<int>(i);
    // Without an exact match, the spelling must fit one name only. With "Dry" and "DRY" in the
    // list, "dry" gives -1, just as an unknown name does.
    int found = -1;
    for (size_t i = 0; i < names.size(); ++i) {
        if (!sameIgnoringCase(names[i], wanted)) continue;
        if (found >= 0) return -1;
        found = static_cast<int>(i);
    }
    return found;
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// What a parameter takes, as the plug-in shows it: the display text of each step of a stepped
// parameter (choices, whole numbers, switches), or the range between the texts at 0 and 1.
struct Values {
    // Empty unless the parameter is stepped; applySetting picks its way of checking by this.
    std::vector<std::string> steps;
    long first = 0;  // the number of the first step
    // True when both end texts begin with a number and low is not above high; otherwise low and
    // high must not be used as limits.
    bool ranged = false;
    double low = 0.0, high = 0.0;
    std::string lowText, highText, unit;
};

// Leaves the parameter at `normalized`, so the caller has to restore the old value.
std::string displayAt(vhost::LoadedPlugin& plugin, int index, float normalized) {
    plugin.setParameter(index, normalized);
    return requestText(plugin, effGetParamDisplay, index);
}

// A whole decimal number, optionally signed, and nothing else.
bool readWhole(const std::string& text, long& value) {
    if (text.empty() || text.size() > 9) return false;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    // strtol itself would skip leading spaces and take a plus sign; the test of the first
    // character refuses both. A lone "-" fails too, since strtol then stops at the start.
    return *end == '\0' && (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-');
}

// A finite number, optionally followed by the parameter's unit ("-3", "-3 dB", "70%").
bool readNumber(const std::string& text, const std::string& unit, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // strtod also reads "inf" and "nan", which are refused here, as is text without a leading
    // number.
    if (end == text.c_str() || !std::isfinite(value)) return false;
    std::string rest(end);
    // When only spaces are left, or nothing, find_first_not_of gives npos and the whole rest is
    // erased.
    rest.erase(0, rest.find_first_not_of(' '));
    return rest.empty() || (!unit.empty() && sameIgnoringCase(rest, unit));
}

// Finds out what the parameter shows by moving it and reading its display, since the texts exist
// only inside the plug-in. The value it had is read before the first move and set again at the
// end.
Values valuesOf(vhost::LoadedPlugin& plugin, int index) {
    Values values;
    values.unit = requestText(plugin, effGetParamLabel, index);
    const float current = plugin.getParameter(index);
    VstParameterProperties properties{};
    const bool described = plugin.dispatch(effGetParameterProperties, index, 0, &properties) != 0;
    // The span limit bounds the probing to 1024 steps; a wider integer range is handled by one of
    // the branches below.
    if (described && (properties.flags & kVstParameterUsesIntegerMinMax) &&
        properties.maxInteger > properties.minInteger &&
        properties.maxInteger - properties.minInteger < 1024) {
        // Steps are spread evenly over 0 to 1. With integers 1 to 4, span is 3, first is 1, and
        // the displays are read at 0, 1/3, 2/3 and 1.
        const int span = properties.maxInteger - properties.minInteger;
        values.first = properties.minInteger;
        for (int k = 0; k <= span; ++k)
            values.steps.push_back(displayAt(plugin, index, static_cast<float>(k) / static_cast<float>(span)));
    } else if (described && (properties.flags & kVstParameterIsSwitch)) {
        // `first` stays 0 here, so a switch also answers to the numbers 0 and 1.
        values.steps = {displayAt(plugin, index, 0.0f), displayAt(plugin, index, 1.0f)};
    } else {
        values.lowText = displayAt(plugin, index, 0.0f);
        values.highText = displayAt(plugin, index, 1.0f);
        char* end = nullptr;
        values.low = std::strtod(values.lowText.c_str(), &end);
        const bool lowRead = end != values.lowText.c_str();
        values.high = std::strtod(values.highText.c_str(), &end);
        // A display that starts with words, or one whose numbers fall as the parameter rises,
        // yields no range, and applySetting then leaves the limits to the plug-in. A low text of
        // "-inf" does read as a number, which leaves that end open.
        values.ranged = lowRead && end != values.highText.c_str() && values.low <= values.high;
    }
    plugin.setParameter(index, current);
    return values;
}

// A step by its text (exact, else ignoring case), else by its number.
int findStep(const Values& values, const std::string& text) {
    // Text goes before number, so a step that shows "3" is found by "3" even if its step number
    // differs.
    const int byName = findName(values.steps, text);
    if (byName >= 0) return byName;
    long number = 0;
    if (!readWhole(text, number)) return -1;
    // With first = -12, the text "-10" gives step 2; numbers outside the list give -1.
    const long step = number - values.first;
    return step >= 0 && step < static_cast<long>(values.steps.size()) ? static_cast<int>(step) : -1;
}

// README and many editors print negative numbers with U+2212 MINUS SIGN.
std::string withPlainMinus(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // The sign is three bytes in UTF-8: i += 2 and the loop's own increment skip them all.
        // Near the end of the text compare looks only at the bytes left, so it cannot read past
        // them.
        if (text.compare(i, 3, "\xE2\x88\x92") == 0) {
            out += '-';
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

std::string requestText(vhost::LoadedPlugin& plugin, int opcode, int index) {
    // The zeroed buffer makes an unanswered request an empty string, and the last byte is set to
    // zero again in case the plug-in filled it all.
    char buffer[512] = {};
    plugin.dispatch(opcode, index, 0, buffer);
    buffer[sizeof buffer - 1] = '\0';
    return buffer;
}

std::vector<std::string> programNames(vhost::LoadedPlugin& plugin) {
    std::vector<std::string> names;
    // Read before the loop, because the fallback below moves the selection.
    const intptr_t current = plugin.dispatch(effGetProgram);
    bool selected = false;
    for (int i = 0; i < plugin.effect->numPrograms; ++i) {
        char buffer[512] = {};
        if (plugin.dispatch(effGetProgramNameIndexed, i, 0, buffer) == 0) {
            // Plug-ins without indexed names: select the program and ask for the current name.
            plugin.dispatch(effSetProgram, 0, i);
            plugin.dispatch(effGetProgramName, 0, 0, buffer);
            selected = true;
        }
        buffer[sizeof buffer - 1] = '\0';
        names.emplace_back(buffer);
    }
    // Selecting a program can load its parameter values, so call this before applying settings, as
    // the render does.
    if (selected) plugin.dispatch(effSetProgram, 0, current);
    return names;
}

std::vector<std::string> parameterNames(vhost::LoadedPlugin& plugin) {
    std::vector<std::string> names;
    for (int i = 0; i < plugin.effect->numParams; ++i)
        names.push_back(requestText(plugin, effGetParamName, i));
    return names;
}

std::string displayWithUnit(vhost::LoadedPlugin& plugin, int index) {
    std::string text = requestText(plugin, effGetParamDisplay, index);
    const std::string unit = requestText(plugin, effGetParamLabel, index);
    if (!unit.empty()) text += " " + unit;
    return text;
}

int findProgram(vhost::LoadedPlugin& plugin, const std::string& nameOrNumber) {
    const int count = plugin.effect->numPrograms;
    long number = 0;
    if (count <= 0) throw ToolError("the plug-in has no programs");
    // Digits always mean a number here: a program called "808" is not found by that name, and 808
    // is checked against the count instead.
    if (readIndex(nameOrNumber, number)) {
        if (number >= count)
            throw ToolError("there is no program " + nameOrNumber + ": the plug-in has programs 0 to " +
                            std::to_string(count - 1));
        return static_cast<int>(number);
    }
    const auto names = programNames(plugin);
    const int found = findName(names, nameOrNumber);
    if (found < 0)
        throw ToolError("unknown program '" + nameOrNumber + "'; the programs are: " + joined(names) +
                        " (by name in any case, or by number from 0 to " + std::to_string(count - 1) + ")");
    return found;
}

int selectProgram(vhost::LoadedPlugin& plugin, const std::string& nameOrNumber) {
    const int number = findProgram(plugin, nameOrNumber);
    plugin.dispatch(effSetProgram, 0, number);
    // The plug-in is asked back, as the request to select gives no usable answer of its own.
    if (plugin.dispatch(effGetProgram) != number)
        throw ToolError("the plug-in did not select program " + std::to_string(number));
    return number;
}

int applySetting(vhost::LoadedPlugin& plugin, const ParameterSetting& setting) {
    const auto names = parameterNames(plugin);
    long index = 0;
    int found = -1;
    // Unlike with programs, a number beyond the last parameter is still tried as a name.
    if (readIndex(setting.name, index) && index < static_cast<long>(names.size()))
        found = static_cast<int>(index);
    else
        found = findName(names, setting.name);
    if (found < 0)
        throw ToolError("unknown parameter '" + setting.name + "'; the parameters are: " + joined(names));
    const std::string& name = names[static_cast<size_t>(found)];
    const std::string text = withPlainMinus(setting.text);
    const Values values = valuesOf(plugin, found);
    std::string typed;
    if (!values.steps.empty()) {
        const int step = findStep(values, text);
        if (step < 0)
            throw ToolError("parameter " + name + " takes " + joined(values.steps) + ", or a number from " +
                            std::to_string(values.first) + " to " +
                            std::to_string(values.first + static_cast<long>(values.steps.size()) - 1) +
                            "; not '" + setting.text + "'");
        // The plug-in gets its own display text, not what was typed, so a step given by number or
        // in another case arrives in the spelling it shows.
        typed = values.steps[static_cast<size_t>(step)];
    } else {
        double number = 0.0;
        const bool read = readNumber(text, values.unit, number);
        // Both ends are included. With a display from -24 to 24, "24" passes and "24.5" is
        // refused.
        if (!read || (values.ranged && (number < values.low || number > values.high))) {
            const std::string unit = values.unit.empty() ? "" : " " + values.unit;
            const std::string range =
                values.ranged ? " from " + values.lowText + " to " + values.highText + unit : "";
            throw ToolError("parameter " + name + " takes a number" + range + ", not '" + setting.text + "'" +
                            (read ? " (outside the range; values are not clamped)" : ""));
        }
        typed = text;
    }
    // A result of 0 means the plug-in did not take the text. The request wants a writable pointer,
    // hence the copy in `typed`.
    if (plugin.dispatch(effString2Parameter, found, 0, &typed[0]) == 0)
        throw ToolError("parameter " + name + " refused the value '" + setting.text + "' (it shows " +
                        displayWithUnit(plugin, found) + ")");
    return found;
}

}  // namespace vrender
