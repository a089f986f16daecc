// The framework's parameters as CLAP parameters. A parameter's CLAP ID is its index, fixed
// forever (hosts store IDs and, like Qtractor, the order); values are the plain values (dB,
// percent, choice number), and text goes through the framework's text functions with the unit.
#pragma once

#include <cstdint>

#include "clap/clap.h"
#include "framework/Plugin.h"

namespace vok::clap {

// Kept free for the bypass switch; no other parameter may ever take it.
constexpr clap_id kBypassParameterId = 256;

// The parameter's index for `id`, or -1.
int32_t parameterIndex(const Plugin& plugin, clap_id id);

bool describeParameter(const Plugin& plugin, uint32_t index, clap_param_info_t& info);

// The plain value parameter `index` holds once the host sends `value`: stepped values drop their
// fraction, every value is limited to the range and to what the parameter can hold. NaN stays NaN.
double heldValue(const Plugin& plugin, int32_t index, double value);

bool valueToText(Plugin& plugin, int32_t index, double value, char* buffer, uint32_t capacity);
bool textToValue(const Plugin& plugin, int32_t index, const char* text, double& value);

// A PARAM_VALUE event: global whatever its note, port, channel and key say, its cookie unused.
void applyParameterEvent(Plugin& plugin, const clap_event_param_value_t& event);

}  // namespace vok::clap
