/*
 * Turns a plug-in object into the three Turtle texts of an LV2 bundle and returns each as a
 * string, writing no file and keeping nothing between calls. The manifest introduces the plug-in
 * and its presets and points to the other two documents by file name. The documents only fit
 * together because they build shared names the same way: preset subjects come from presetUri, and
 * both the control ports and the preset values use the parameter's id as symbol. Parameter and
 * program texts pass through quoted, and their numbers through turtleNumber.
 */
#include "lv2-bundle/BundleTurtle.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "engine/Version.h"
#include "lv2/PortLayout.h"

namespace vok::lv2 {

namespace {

// Each document starts with the whole set, whether it uses a prefix or not, which Turtle allows. A
// prefix used by one of the writers below must be declared here, or a parser rejects the document.
const char* const kPrefixes =
    "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix pg: <http://lv2plug.in/ns/ext/port-groups#> .\n"
    "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix time: <http://lv2plug.in/ns/ext/time#> .\n"
    "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
    "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n";

// Escapes double quotes and backslashes, the two characters that would end or alter the string.
// Other bytes pass unchanged, so the text must hold no line breaks: a Turtle string in this form
// cannot span lines.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Nothing is escaped, so the text must already be valid between angle brackets.
std::string uri(const std::string& text) { return "<" + text + ">"; }

// The ports refer to their group through this, so the symbol given to writeAudioPort must be one
// that pluginTurtle declares, "in" or "out".
std::string groupUri(const char* symbol) { return uri(std::string(kPluginUri) + "#" + symbol); }

// LV2 hosts know a handful of units by their own URIs; the rest keep their text.
std::string unitProperty(const std::string& unit) {
    if (unit == "dB") return "        units:unit units:db ;\n";
    if (unit == "%") return "        units:unit units:pc ;\n";
    // Any other unit, an empty one included, adds no line to the port.
    return "";
}

// Writes the inside of one port; the caller writes the brackets around it. Every line ends in a
// semicolon, which Turtle accepts before a closing bracket, so optional lines can follow without
// knowing which is last. The id must be a valid LV2 symbol: letters, digits and underscores, not
// starting with a digit.
void writeControlPort(std::ostringstream& out, const ParameterInfo& info, uint32_t index) {
    out << "        a lv2:InputPort , lv2:ControlPort ;\n"
        << "        lv2:index " << index << " ;\n"
        << "        lv2:symbol " << quoted(info.id) << " ;\n"
        << "        lv2:name " << quoted(info.name) << " ;\n"
        << "        lv2:default " << turtleNumber(info.defaultValue) << " ;\n"
        << "        lv2:minimum " << turtleNumber(info.minValue) << " ;\n"
        << "        lv2:maximum " << turtleNumber(info.maxValue) << " ;\n"
        << unitProperty(info.unit);
    switch (info.kind) {
        case ParameterKind::Continuous:
            break;
        case ParameterKind::Integer:
            out << "        lv2:portProperty lv2:integer ;\n";
            break;
        case ParameterKind::Toggle:
            out << "        lv2:portProperty lv2:toggled ;\n";
            break;
        case ParameterKind::Choice:
            out << "        lv2:portProperty lv2:integer , lv2:enumeration ;\n";
            // A choice's value is its place in the list, so three choices get 0, 1 and 2; the
            // minimum and maximum written above have to span them.
            for (size_t k = 0; k < info.choices.size(); ++k) {
                out << "        lv2:scalePoint [ rdfs:label " << quoted(info.choices[k])
                    << " ; rdf:value " << k << " ] ;\n";
            }
            break;
    }
}

// `direction` and `side` are pasted behind their prefixes as they are, so they must be terms of
// those vocabularies, such as InputPort and left.
void writeAudioPort(std::ostringstream& out, const char* direction, uint32_t index,
                    const char* symbol, const char* name, const char* group, const char* side) {
    out << "        a lv2:" << direction << " , lv2:AudioPort ;\n"
        << "        lv2:index " << index << " ;\n"
        << "        lv2:symbol " << quoted(symbol) << " ;\n"
        << "        lv2:name " << quoted(name) << " ;\n"
        << "        pg:group " << groupUri(group) << " ;\n"
        << "        lv2:designation pg:" << side << " ;\n";
}

// A preset's subject with its type, plug-in and name, ending with the separator for more.
void writePresetHead(std::ostringstream& out, const Program& program) {
    out << uri(presetUri(program.name)) << "\n    a pset:Preset ;\n"
        << "    lv2:appliesTo " << uri(kPluginUri) << " ;\n"
        << "    rdfs:label " << quoted(program.name) << " ;\n";
}

}  // namespace

// Tries one significant digit, then more, until the text parses back to the same float; nine are
// enough for any finite float. 0.25 fails as 0.2 and passes as 0.25. The value must be finite, and
// the numeric locale must use a point, since both C calls follow it.
std::string turtleNumber(float value) {
    char text[64];
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) break;
    }
    std::string out = text;
    // Not only extreme values come here: 20 passes with one digit as 2e+01 and is then rewritten
    // as 20.0. 0.00001 needs five decimals. At the limit of 60, a sign, "0." and the decimals make
    // 63 characters, which with the terminator just fill the buffer.
    if (out.find('e') != std::string::npos) {
        // Past the exponent range of %g: as many fixed decimals as the round trip needs.
        for (int decimals = 1; decimals <= 60; ++decimals) {
            std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
            if (std::strtof(text, nullptr) == value) break;
        }
        out = text;
    }
    // A bare 1 would be an integer in Turtle; as 1.0 it is a decimal.
    if (out.find('.') == std::string::npos) out += ".0";
    return out;
}

std::string presetUri(const std::string& name) {
    std::string slug;
    bool gap = false;
    // Unsigned, because std::isalnum is undefined for negative values other than EOF, which a
    // plain char can hold for bytes above 127.
    for (unsigned char c : name) {
        if (!std::isalnum(c)) {
            gap = true;
            continue;
        }
        // The hyphen waits for the next letter or digit, so runs collapse and none stands at
        // either end: "Wide  Echo (2)!" gives wide-echo-2. Names that differ only in case or
        // punctuation get the same URI, so program names must differ in more than that.
        if (gap && !slug.empty()) slug += '-';
        slug += static_cast<char>(std::tolower(c));
        gap = false;
    }
    return std::string(kPluginUri) + ":preset:" + slug;
}

// The two .ttl names are fixed here, so the other documents must be saved under them beside the
// manifest. `binary` is written as a URI reference, and a bare file name resolves against the
// manifest's own location.
std::string manifestTurtle(const Plugin& plugin, const std::string& binary) {
    std::ostringstream out;
    out << kPrefixes;
    out << uri(kPluginUri) << "\n    a lv2:Plugin ;\n    lv2:binary " << uri(binary)
        << " ;\n    rdfs:seeAlso <vesperine.ttl> .\n";
    for (const Program& program : plugin.programs) {
        out << "\n";
        writePresetHead(out, program);
        // Completes the statement that writePresetHead left open; the period must come exactly
        // once for each preset.
        out << "    rdfs:seeAlso <presets.ttl> .\n";
    }
    return out.str();
}

std::string pluginTurtle(const Plugin& plugin) {
    const PluginDescriptor& d = plugin.descriptor;
    std::ostringstream out;
    out << kPrefixes;
    out << groupUri("in") << "\n    a pg:InputGroup , pg:StereoGroup ;\n"
        << "    lv2:symbol \"in\" ;\n    lv2:name \"Input\" .\n\n";
    out << groupUri("out") << "\n    a pg:OutputGroup , pg:StereoGroup ;\n"
        << "    lv2:symbol \"out\" ;\n    lv2:name \"Output\" ;\n"
        << "    pg:source " << groupUri("in") << " .\n\n";
    out << uri(kPluginUri) << "\n    a lv2:Plugin , lv2:DelayPlugin , doap:Project ;\n"
        << "    doap:name " << quoted(d.effectName) << " ;\n"
        << "    doap:maintainer [ foaf:name " << quoted(d.vendorName) << " ] ;\n"
        << "    rdfs:comment \"A stereo echo in sixteen voicings that run in series, in time "
           "with the host's tempo.\" ;\n"
        << "    doap:license <https://spdx.org/licenses/MIT> ;\n"
        << "    lv2:minorVersion " << kLv2MinorVersion << " ;\n"
        << "    lv2:microVersion " << kLv2MicroVersion << " ;\n"
        << "    lv2:optionalFeature lv2:hardRTCapable , urid:map ;\n"
        << "    pg:mainInput " << groupUri("in") << " ;\n"
        << "    pg:mainOutput " << groupUri("out") << " ;\n"
        << "    lv2:port [\n";
    // Each pass closes its port and opens the next, so another port must always follow the loop.
    // With no parameters, the first audio port uses the bracket already open. The index numbers
    // come from the port layout, not from the order of writing; LV2 needs them to be unique and
    // without gaps from 0.
    for (int32_t i = 0; i < plugin.parameterCount(); ++i) {
        writeControlPort(out, plugin.parameters[static_cast<size_t>(i)],
                         kFirstControlPort + static_cast<uint32_t>(i));
        out << "    ] , [\n";
    }
    writeAudioPort(out, "InputPort", kAudioInLeft, "in_l", "Input Left", "in", "left");
    out << "    ] , [\n";
    writeAudioPort(out, "InputPort", kAudioInRight, "in_r", "Input Right", "in", "right");
    out << "    ] , [\n";
    writeAudioPort(out, "OutputPort", kAudioOutLeft, "out_l", "Output Left", "out", "left");
    out << "    ] , [\n";
    writeAudioPort(out, "OutputPort", kAudioOutRight, "out_r", "Output Right", "out", "right");
    out << "    ] , [\n"
        << "        a lv2:InputPort , atom:AtomPort ;\n"
        << "        atom:bufferType atom:Sequence ;\n"
        << "        atom:supports time:Position ;\n"
        << "        lv2:designation lv2:control ;\n"
        << "        lv2:portProperty lv2:connectionOptional ;\n"
        << "        lv2:index " << kTimePort << " ;\n"
        << "        lv2:symbol \"time\" ;\n"
        << "        lv2:name \"Time\" ;\n"
        << "    ] , [\n"
        // The host's bypass switch, which hosts show as the plug-in's own: 1 processes, 0
        // lets the input through while the echoes ring out. Not a parameter, so no preset
        // stores it.
        << "        a lv2:InputPort , lv2:ControlPort ;\n"
        << "        lv2:index " << kEnabledPort << " ;\n"
        << "        lv2:symbol \"enabled\" ;\n"
        << "        lv2:name \"Enabled\" ;\n"
        << "        lv2:default 1.0 ;\n"
        << "        lv2:minimum 0.0 ;\n"
        << "        lv2:maximum 1.0 ;\n"
        << "        lv2:designation lv2:enabled ;\n"
        << "        lv2:portProperty lv2:toggled ;\n"
        << "    ] .\n";
    return out.str();
}

std::string presetsTurtle(const Plugin& plugin) {
    std::ostringstream out;
    out << kPrefixes;
    for (const Program& program : plugin.programs) {
        writePresetHead(out, program);
        out << "    lv2:port";
        // Stops at the shorter of the two lists, as a value without a parameter has no symbol. The
        // first entry follows lv2:port directly and later ones need a comma, so at least one entry
        // is required for valid Turtle. Values are written unconverted and must already be on the
        // scale of the port's minimum and maximum.
        for (size_t i = 0; i < program.values.size() && i < plugin.parameters.size(); ++i) {
            out << (i == 0 ? " [\n" : " , [\n") << "        lv2:symbol "
                << quoted(plugin.parameters[i].id) << " ;\n        pset:value "
                << turtleNumber(program.values[i]) << "\n    ]";
        }
        out << " .\n\n";
    }
    return out.str();
}

}  // namespace vok::lv2
