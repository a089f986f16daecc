/*
 * Translates between CLAP's parameter calls and the framework's parameters, with the bypass switch
 * as an extra index just past the framework's last one. That index has no entry in
 * plugin.parameters, so isBypass is tested before the functions look in there. Values from the
 * host, whether numbers, text or events, pass through heldValue or, for the switch, switchValue,
 * so that what is shown, parsed and set agrees.
 */
#include "clap/Parameters.h"

#include <cmath>
#include <cstring>
#include <string>

#include "framework/TextCopy.h"

namespace vok::clap {

namespace {

bool isStepped(const ParameterInfo& info) { return info.kind != ParameterKind::Continuous; }

bool isBypass(const Plugin& plugin, int32_t index) { return index == plugin.parameterCount(); }

const char* const kSwitchTexts[2] = {"Off", "On"};

// Off below 1, as a stepped value drops its fraction.
double switchValue(double value) { return value >= 1.0 ? 1.0 : 0.0; }

// What the parameter holds after setParameterPlain(plain): the plain value through its law.
float lawValue(const ParameterInfo& info, float plain) {
    return normalizedToPlain(info, plainToNormalized(info, plain));
}

}  // namespace

uint32_t clapParameterCount(const Plugin& plugin) {
    return static_cast<uint32_t>(plugin.parameterCount()) + 1;
}

int32_t parameterIndex(const Plugin& plugin, clap_id id) {
    if (id == kBypassParameterId) return plugin.parameterCount();
    // Compared unsigned, so a huge ID cannot turn into a negative index.
    return id < static_cast<clap_id>(plugin.parameterCount()) ? static_cast<int32_t>(id) : -1;
}

double currentValue(const Plugin& plugin, int32_t index) {
    if (isBypass(plugin, index)) return plugin.isBypassed() ? 1.0 : 0.0;
    return plugin.plainValue(index);
}

bool describeParameter(const Plugin& plugin, uint32_t index, clap_param_info_t& info) {
    if (index >= clapParameterCount(plugin)) return false;
    // The zeros stand for what is not set below, such as the bypass switch's minimum and default
    // of 0 and the empty module path.
    std::memset(&info, 0, sizeof info);
    if (isBypass(plugin, static_cast<int32_t>(index))) {
        info.id = kBypassParameterId;
        info.flags = CLAP_PARAM_IS_AUTOMATABLE | CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_ENUM |
                     CLAP_PARAM_IS_BYPASS;
        copyText(info.name, "Bypass", sizeof info.name - 1);
        info.max_value = 1.0;
        return true;
    }
    const ParameterInfo& p = plugin.parameters[index];
    info.id = index;
    info.flags = CLAP_PARAM_IS_AUTOMATABLE;
    if (isStepped(p)) info.flags |= CLAP_PARAM_IS_STEPPED;
    if (p.kind == ParameterKind::Choice) info.flags |= CLAP_PARAM_IS_ENUM;
    info.cookie = nullptr;
    copyText(info.name, p.name.c_str(), sizeof info.name - 1);
    info.min_value = p.minValue;
    info.max_value = p.maxValue;
    // Exactly what get_value answers after construction.
    info.default_value = lawValue(p, p.defaultValue);
    return true;
}

double heldValue(const Plugin& plugin, int32_t index, double value) {
    // Ahead of the bypass case, where NaN >= 1.0 is false and NaN would pass for Off.
    if (std::isnan(value)) return value;
    if (isBypass(plugin, index)) return switchValue(value);
    const ParameterInfo& info = plugin.parameters[static_cast<size_t>(index)];
    // 2.9 becomes 2 and -0.5 becomes 0: the fraction is cut toward zero, with no rounding to the
    // nearest step.
    if (isStepped(info)) value = std::trunc(value);
    return lawValue(info, static_cast<float>(value));
}

bool valueToText(Plugin& plugin, int32_t index, double value, char* buffer, uint32_t capacity) {
    // A capacity of 0 must stop here, as capacity - 1 would wrap round to 4294967295.
    if (buffer == nullptr || capacity == 0 || std::isnan(value)) return false;
    if (isBypass(plugin, index)) {
        copyText(buffer, kSwitchTexts[switchValue(value) != 0.0], capacity - 1);
        return true;
    }
    const ParameterInfo& info = plugin.parameters[static_cast<size_t>(index)];
    std::string text =
        plugin.parameterDisplay(index, static_cast<float>(heldValue(plugin, index, value)));
    if (!info.unit.empty()) text += " " + info.unit;
    copyText(buffer, text.c_str(), capacity - 1);
    return true;
}

bool textToValue(const Plugin& plugin, int32_t index, const char* text, double& value) {
    if (isBypass(plugin, index)) {
        for (int on = 0; on < 2; ++on) {
            // The match is exact, so "on" or "ON" is refused.
            if (std::strcmp(text, kSwitchTexts[on]) == 0) {
                value = on;
                return true;
            }
        }
        return false;
    }
    float plain = 0.0f;
    // The number's reader stops at the unit that valueToText appends.
    if (!parseValueText(plugin.parameters[static_cast<size_t>(index)], text, plain)) return false;
    // A typed number obeys the same limits as a sent one: 2.7 for a stepped parameter gives 2, if
    // its range holds 2.
    value = heldValue(plugin, index, plain);
    return true;
}

void applyParameterEvent(Plugin& plugin, const clap_event_param_value_t& event) {
    const int32_t index = parameterIndex(plugin, event.param_id);
    // Unknown IDs and NaN are dropped without a report; NaN would otherwise switch the bypass off
    // or be handed to the effect.
    if (index < 0 || std::isnan(event.value)) return;
    if (isBypass(plugin, index)) {
        plugin.setBypassed(switchValue(event.value) != 0.0);
        return;
    }
    plugin.setParameterPlain(index, static_cast<float>(heldValue(plugin, index, event.value)));
}

}  // namespace vok::clap
