#include <cmath>
#include <cstring>
#include <string>

#include "vst3/Effect.h"
#include "vst3/Identity.h"
#include "vst3/Text.h"

namespace vok::vst3 {

namespace {

// The discrete steps of a parameter as a VST 3 host counts them: 0 for a continuous one.
int32_t stepCount(const vok::ParameterInfo& info) {
    switch (info.kind) {
        case ParameterKind::Choice:
            return info.choices.empty() ? 0 : static_cast<int32_t>(info.choices.size()) - 1;
        case ParameterKind::Toggle:
            return 1;
        case ParameterKind::Integer:
            return static_cast<int32_t>(std::lround(std::fabs(info.maxValue - info.minValue)));
        case ParameterKind::Continuous:
            break;
    }
    return 0;
}

double unitClamped(double v) { return v > 1.0 ? 1.0 : (v < 0.0 ? 0.0 : v); }

// The bypass switch's two texts, shown and typed.
constexpr const char* kBypassOn = "On";
constexpr const char* kBypassOff = "Off";

}  // namespace

int32_t Effect::parameterIndex(ParamID id) const {
    return id < static_cast<ParamID>(plugin->parameterCount()) ? static_cast<int32_t>(id) : -1;
}

int32_t Effect::programCount() const { return static_cast<int32_t>(plugin->programs.size()); }

int32_t Effect::programFromNormalized(double value) const {
    const int32_t last = programCount() - 1;
    if (last < 1) return 0;
    const double k = std::floor(unitClamped(value) * (last + 1));
    return k > last ? last : static_cast<int32_t>(k);
}

void Effect::followProcessor() {
    const int32_t count = plugin->parameterCount();
    for (int32_t i = 0; i < count; ++i) controllerValues[i] = plugin->getParameterNormalized(i);
}

int32_t Effect::getParameterCount() { return plugin->parameterCount() + 2; }

tresult Effect::getParameterInfo(int32_t paramIndex, ParameterInfo& info) {
    const int32_t count = plugin->parameterCount();
    if (paramIndex < 0 || paramIndex > count + 1) return kInvalidArgument;
    std::memset(&info, 0, sizeof info);
    info.unitId = kRootUnitId;
    if (paramIndex == count + 1) {
        // The host's switch for the engine's bypass with trails; not a value of any program.
        info.id = kBypassParamId;
        copyUtf16(info.title, "Bypass", 128);
        copyUtf16(info.shortTitle, "Bypass", 128);
        info.stepCount = 1;
        info.flags = kCanAutomate | kIsBypass;
        return kResultOk;
    }
    if (paramIndex == count) {
        // Not automatable: the values a program sets are.
        info.id = kProgramParamId;
        copyUtf16(info.title, "Program", 128);
        copyUtf16(info.shortTitle, "Program", 128);
        info.stepCount = programCount() > 1 ? programCount() - 1 : 0;
        info.flags = kIsProgramChange | kIsList;
        return kResultOk;
    }
    const vok::ParameterInfo& p = plugin->parameters[static_cast<size_t>(paramIndex)];
    info.id = static_cast<ParamID>(paramIndex);
    copyUtf16(info.title, p.name.c_str(), 128);
    copyUtf16(info.shortTitle, p.name.c_str(), 128);
    copyUtf16(info.units, p.unit.c_str(), 128);
    info.stepCount = stepCount(p);
    info.defaultNormalizedValue = unitClamped(plainToNormalized(p, p.defaultValue));
    info.flags = (p.automatable ? kCanAutomate : 0) |
                 (p.kind == ParameterKind::Choice ? kIsList : 0);
    return kResultOk;
}

tresult Effect::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) {
    if (string == nullptr || std::isnan(valueNormalized)) return kInvalidArgument;
    try {
        const int32_t index = parameterIndex(id);
        if (index >= 0) {
            const float plain = normalizedToPlain(plugin->parameters[static_cast<size_t>(index)],
                                                  static_cast<float>(valueNormalized));
            copyUtf16(string, plugin->parameterDisplay(index, plain).c_str(), 128);
            return kResultOk;
        }
        if (id == kProgramParamId && programCount() > 0) {
            copyUtf16(string, plugin->programName(programFromNormalized(valueNormalized)), 128);
            return kResultOk;
        }
        if (id == kBypassParamId) {
            copyUtf16(string, valueNormalized >= 0.5 ? kBypassOn : kBypassOff, 128);
            return kResultOk;
        }
    } catch (...) {
        return kOutOfMemory;
    }
    return kInvalidArgument;
}

tresult Effect::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) {
    if (string == nullptr) return kInvalidArgument;
    try {
        const std::string text = fromUtf16(string, 128);
        const int32_t index = parameterIndex(id);
        if (index >= 0) {
            float normalized = 0.0f;
            if (!plugin->normalizedFromText(index, text.c_str(), normalized)) return kResultFalse;
            valueNormalized = normalized;
            return kResultOk;
        }
        if (id == kProgramParamId) {
            for (int32_t k = 0; k < programCount(); ++k) {
                if (text == plugin->programName(k)) {
                    valueNormalized = programCount() > 1 ? static_cast<double>(k) / (programCount() - 1) : 0.0;
                    return kResultOk;
                }
            }
            return kResultFalse;
        }
        if (id == kBypassParamId) {
            if (text != kBypassOn && text != kBypassOff) return kResultFalse;
            valueNormalized = text == kBypassOn ? 1.0 : 0.0;
            return kResultOk;
        }
    } catch (...) {
        return kOutOfMemory;
    }
    return kInvalidArgument;
}

ParamValue Effect::normalizedParamToPlain(ParamID id, ParamValue valueNormalized) {
    if (std::isnan(valueNormalized)) valueNormalized = 0.0;
    const int32_t index = parameterIndex(id);
    if (index >= 0) {
        return normalizedToPlain(plugin->parameters[static_cast<size_t>(index)],
                                 static_cast<float>(valueNormalized));
    }
    if (id == kProgramParamId) return programFromNormalized(valueNormalized);
    if (id == kBypassParamId) return valueNormalized >= 0.5 ? 1.0 : 0.0;
    return 0.0;
}

ParamValue Effect::plainParamToNormalized(ParamID id, ParamValue plainValue) {
    if (std::isnan(plainValue)) return 0.0;
    const int32_t index = parameterIndex(id);
    if (index >= 0) {
        return unitClamped(plainToNormalized(plugin->parameters[static_cast<size_t>(index)],
                                             static_cast<float>(plainValue)));
    }
    if (id == kProgramParamId && programCount() > 1) {
        return unitClamped(std::round(plainValue) / (programCount() - 1));
    }
    if (id == kBypassParamId) return plainValue >= 0.5 ? 1.0 : 0.0;
    return 0.0;
}

ParamValue Effect::getParamNormalized(ParamID id) {
    const int32_t index = parameterIndex(id);
    if (index >= 0) return controllerValues[index];
    if (id == kProgramParamId) return controllerValues[programSlot()];
    if (id == kBypassParamId) return controllerValues[bypassSlot()];
    return 0.0;
}

// The host's view only; the processor hears of the value through the block's changes.
tresult Effect::setParamNormalized(ParamID id, ParamValue value) {
    if (std::isnan(value)) return kInvalidArgument;
    value = unitClamped(value);
    const int32_t index = parameterIndex(id);
    if (index >= 0) {
        controllerValues[index] = value;
        return kResultOk;
    }
    if (id == kBypassParamId) {
        controllerValues[bypassSlot()] = value >= 0.5 ? 1.0 : 0.0;
        return kResultOk;
    }
    if (id != kProgramParamId) return kInvalidArgument;
    // The program's values, as the processor will set them, silently: a call to the host
    // from here deadlocks Ardour 7.3.
    const int32_t k = programFromNormalized(value);
    if (k < programCount()) {
        const std::vector<float>& values = plugin->programs[static_cast<size_t>(k)].values;
        for (size_t i = 0; i < values.size() && i < plugin->parameters.size(); ++i) {
            controllerValues[i] = clampUnit(plainToNormalized(plugin->parameters[i], values[i]));
        }
    }
    controllerValues[programSlot()] = value;
    return kResultOk;
}

tresult Effect::setComponentHandler(IComponentHandler*) { return kResultOk; }

IPlugView* Effect::createView(FIDString) { return nullptr; }

int32_t Effect::getUnitCount() { return 1; }

tresult Effect::getUnitInfo(int32_t unitIndex, UnitInfo& info) {
    if (unitIndex != 0) return kInvalidArgument;
    std::memset(&info, 0, sizeof info);
    info.id = kRootUnitId;
    info.parentUnitId = kNoParentUnitId;
    copyUtf16(info.name, "Root", 128);
    info.programListId = kProgramListId;
    return kResultOk;
}

int32_t Effect::getProgramListCount() { return 1; }

tresult Effect::getProgramListInfo(int32_t listIndex, ProgramListInfo& info) {
    if (listIndex != 0) return kInvalidArgument;
    std::memset(&info, 0, sizeof info);
    info.id = kProgramListId;
    copyUtf16(info.name, "Factory Programs", 128);
    info.programCount = programCount();
    return kResultOk;
}

tresult Effect::getProgramName(ProgramListID listId, int32_t programIndex, String128 name) {
    if (listId != kProgramListId || name == nullptr || programIndex < 0 ||
        programIndex >= programCount()) {
        return kInvalidArgument;
    }
    copyUtf16(name, plugin->programName(programIndex), 128);
    return kResultOk;
}

tresult Effect::getProgramInfo(ProgramListID, int32_t, const char*, String128) { return kResultFalse; }
tresult Effect::hasProgramPitchNames(ProgramListID, int32_t) { return kResultFalse; }
tresult Effect::getProgramPitchName(ProgramListID, int32_t, int16_t, String128) { return kResultFalse; }
UnitID Effect::getSelectedUnit() { return kRootUnitId; }
tresult Effect::selectUnit(UnitID) { return kResultOk; }
tresult Effect::getUnitByBus(int32_t, int32_t, int32_t, int32_t, UnitID&) { return kResultFalse; }
tresult Effect::setUnitProgramData(int32_t, int32_t, IBStream*) { return kNotImplemented; }

}  // namespace vok::vst3
