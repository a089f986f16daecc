// The control requests a host makes by name: texts of the effect, program lookup and selection,
// parameter lookup and typed entry.
#pragma once

#include <string>
#include <vector>

#include "CommandLine.h"
#include "host/LoadedPlugin.h"

namespace vrender {

// A text request (names, units, display texts) into a buffer larger than any VST limit.
std::string requestText(vhost::LoadedPlugin& plugin, int opcode, int index = 0);

std::vector<std::string> programNames(vhost::LoadedPlugin& plugin);
std::vector<std::string> parameterNames(vhost::LoadedPlugin& plugin);

// Display text and unit together, as a host shows a value ("70.0 %", "1/4").
std::string displayWithUnit(vhost::LoadedPlugin& plugin, int index);

// A program number, or the number of the program with that name (exact, else ignoring case).
// Throws ToolError when there is none.
int findProgram(vhost::LoadedPlugin& plugin, const std::string& nameOrNumber);

// Selects the program; returns its number.
int selectProgram(vhost::LoadedPlugin& plugin, const std::string& nameOrNumber);

// Sets the parameter through effString2Parameter, as a host's text entry does; returns the
// parameter's index. A stepped parameter (a choice) takes one of its display texts in any case
// or its step's number; any other takes a number within the range its display shows at 0 and
// 1, with an optional unit. A Unicode minus counts as '-'. Throws ToolError for an unknown
// name or a value it does not take, naming what it takes; nothing is clamped.
int applySetting(vhost::LoadedPlugin& plugin, const ParameterSetting& setting);

}  // namespace vrender
