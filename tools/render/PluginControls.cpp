#include "PluginControls.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "Errors.h"

namespace vrender {

namespace {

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

}  // namespace

std::string requestText(vhost::LoadedPlugin& plugin, int opcode, int index) {
    char buffer[512] = {};
    plugin.dispatch(opcode, index, 0, buffer);
    buffer[sizeof buffer - 1] = '\0';
    return buffer;
}

std::vector<std::string> programNames(vhost::LoadedPlugin& plugin) {
    std::vector<std::string> names;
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
    if (readIndex(nameOrNumber, number)) {
        if (number >= count)
            throw ToolError("there is no program " + nameOrNumber + ": the plug-in has programs 0 to " +
                            std::to_string(count - 1));
        return static_cast<int>(number);
    }
    const auto names = programNames(plugin);
    const int found = findName(names, nameOrNumber);
    if (found < 0)
        throw ToolError("unknown program '" + nameOrNumber +
                        "'; `vesperine-render info` lists the programs");
    return found;
}

int selectProgram(vhost::LoadedPlugin& plugin, const std::string& nameOrNumber) {
    const int number = findProgram(plugin, nameOrNumber);
    plugin.dispatch(effSetProgram, 0, number);
    if (plugin.dispatch(effGetProgram) != number)
        throw ToolError("the plug-in did not select program " + std::to_string(number));
    return number;
}

int applySetting(vhost::LoadedPlugin& plugin, const ParameterSetting& setting) {
    const auto names = parameterNames(plugin);
    long index = 0;
    int found = -1;
    if (readIndex(setting.name, index) && index < static_cast<long>(names.size()))
        found = static_cast<int>(index);
    else
        found = findName(names, setting.name);
    if (found < 0)
        throw ToolError("unknown parameter '" + setting.name + "'; the parameters are: " + joined(names));
    std::string text = setting.text;
    if (plugin.dispatch(effString2Parameter, found, 0, &text[0]) == 0)
        throw ToolError("parameter " + names[static_cast<size_t>(found)] + " refused the value '" +
                        setting.text + "' (it shows " + displayWithUnit(plugin, found) + ")");
    return found;
}

}  // namespace vrender
