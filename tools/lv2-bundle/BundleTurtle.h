// The Turtle documents of the LV2 bundle, written from a constructed plug-in object: its
// parameters become the control ports and its programs the presets, so the bundle always says
// what the library does.
#pragma once

#include <string>

#include "framework/Plugin.h"

namespace vok::lv2 {

// The number as Turtle reads it back to the same float: the shortest decimal that does, with
// a decimal point and never an exponent.
std::string turtleNumber(float value);

// A preset's URI, from its name: lower case letters and digits, the rest as single hyphens.
std::string presetUri(const std::string& name);

std::string manifestTurtle(const Plugin& plugin, const std::string& binary);
std::string pluginTurtle(const Plugin& plugin);
std::string presetsTurtle(const Plugin& plugin);

}  // namespace vok::lv2
