// The framework's parameters as CLAP parameters, then the host's bypass switch. A parameter's
// CLAP ID is its index, fixed forever (hosts store IDs and, like Qtractor, the order); values are
// the plain values (dB, percent, choice number), and text goes through the framework's text
// functions with the unit. The bypass switch comes last, with an ID of its own.
#pragma once

#include <cstdint>

#include "clap/clap.h"
#include "framework/Plugin.h"

namespace vok::clap {

// The bypass switch's ID; no other parameter may ever take it.
constexpr clap_id kBypassParameterId = 256;

// The framework's parameters and the bypass switch.
uint32_t clapParameterCount(const Plugin& plugin);

// The parameter's index for `id` (the bypass switch's is the framework's parameter count), or -1.
int32_t parameterIndex(const Plugin& plugin, clap_id id);

// What parameter `index` holds now.
double currentValue(const Plugin& plugin, int32_t index);

bool describeParameter(const Plugin& plugin, uint32_t index, clap_param_info_t& info);

// The plain value parameter `index` holds once the host sends `value`: stepped values drop their
// fraction, every value is limited to the range and to what the parameter can hold. NaN stays NaN.
double heldValue(const Plugin& plugin, int32_t index, double value);

bool valueToText(Plugin& plugin, int32_t index, double value, char* buffer, uint32_t capacity);
bool textToValue(const Plugin& plugin, int32_t index, const char* text, double& value);

// A PARAM_VALUE event: global whatever its note, port, channel and key say, its cookie unused.
void applyParameterEvent(Plugin& plugin, const clap_event_param_value_t& event);

}  // namespace vok::clap
