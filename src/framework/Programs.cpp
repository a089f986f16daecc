/*
 * Stores programs and applies one by converting its plain values to normalized parameters, then
 * requesting a reset that processBlock carries out on its next call. While no program has been
 * added, the name queries present a single one called Default.
 */
#include "framework/Plugin.h"

#include <utility>

#include "framework/ReserveOneMore.h"

namespace vok {

void Plugin::addProgram(std::string name, std::vector<float>& values) {
    reserveOneMore(programs);
    Program program;
    program.name = std::move(name);
    // Takes over the caller's storage without copying the floats and leaves `values` empty.
    program.values.swap(values);
    programs.push_back(std::move(program));
}

void Plugin::setProgram(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= programs.size()) return;
    currentProgram = index;
    const std::vector<float>& values = programs[static_cast<size_t>(index)].values;
    // The shorter list decides: 3 values against 5 parameters leave the last two parameters as
    // they were.
    for (size_t i = 0; i < values.size() && i < parameters.size(); ++i) {
        const int32_t parameter = static_cast<int32_t>(i);
        storeNormalized(parameter, clampUnit(plainToNormalized(parameters[i], values[i])));
    }
    // Published after the values, for the audio thread's exchange.
    resetRequested.store(true, std::memory_order_release);
}

const char* Plugin::currentProgramName() const {
    if (programs.empty()) return "Default";
    if (currentProgram < 0 || static_cast<size_t>(currentProgram) >= programs.size()) return "";
    return programs[static_cast<size_t>(currentProgram)].name.c_str();
}

const char* Plugin::programName(int32_t index) const {
    if (index < 0) return nullptr;
    if (programs.empty()) return index == 0 ? "Default" : nullptr;
    if (static_cast<size_t>(index) >= programs.size()) return nullptr;
    return programs[static_cast<size_t>(index)].name.c_str();
}

}  // namespace vok
