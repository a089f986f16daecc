/*
 * Answers the host's numbered requests for one plug-in instance. The public dispatcher turns the
 * effect record back into its Plugin and runs dispatch inside a catch-all, so a missing record, a
 * missing plug-in object and an exception all give the answer 0. In dispatch the opcode decides
 * what index, value, ptr and opt mean; ptr may be an output buffer, an input text or a record to
 * fill. Changes of sample rate or block size only store the number and clear the prepared flag.
 * The close request ends the lifetime of both the plug-in and the record, so no call may follow
 * it.
 */
#include "vst2/Dispatcher.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/Plugin.h"
#include "vst2/HostRecords.h"
#include "vst2/TextCopy.h"

namespace vok {

namespace {

// MIDI 1.0 addresses 16 channels per port. The type is that of dispatch's result, so both arms of
// the conditionals below agree in width.
constexpr intptr_t kMidiChannelCount = 16;

// Guards each direct use of plugin.parameters[index], as the index comes straight from the host.
// With 22 parameters, 0 to 21 pass, while -1 and 22 are refused.
bool isParameter(const Plugin& plugin, int32_t index) {
    return index >= 0 && index < plugin.parameterCount();
}

// The answer has three values: 1 for yes, -1 for a definite no and 0 for a text that is not known
// here. Matching is exact and case-sensitive. An effect with neither isSynth nor midiInput answers
// -1 to "receiveVstMidiEvent", while a misspelt question gets 0.
intptr_t canDo(const Plugin& plugin, const char* text) {
    if (text == nullptr) return 0;
    const PluginDescriptor& d = plugin.descriptor;
    const intptr_t receives = (d.isSynth || d.midiInput) ? 1 : -1;
    const intptr_t sends = d.midiOutput ? 1 : -1;
    if (std::strcmp(text, "receiveVstEvents") == 0) return receives;
    if (std::strcmp(text, "receiveVstMidiEvent") == 0) return receives;
    if (std::strcmp(text, "sendVstEvents") == 0) return sends;
    if (std::strcmp(text, "sendVstMidiEvent") == 0) return sends;
    if (std::strcmp(text, "receiveVstTimeInfo") == 0) return 1;
    if (std::strcmp(text, "bypass") == 0) return -1;
    if (std::strcmp(text, "offline") == 0) return -1;
    return 0;
}

// The caller must have checked effect and must catch what this throws. The return value has no
// common meaning: depending on the opcode it is a yes or no, a count, a byte size or a constant.
intptr_t dispatch(AEffect* effect, Plugin& plugin, int32_t opcode, int32_t index, intptr_t value,
                  void* ptr, float opt) {
    char* text = static_cast<char*>(ptr);
    const PluginDescriptor& d = plugin.descriptor;
    switch (opcode) {
        case effClose:
            // The plug-in was made with new and the record with calloc, so each needs its own way
            // of release. Freeing effect releases the whole InstanceRecord, because effect is its
            // first member. Nothing may touch plugin or effect after this.
            delete &plugin;
            std::free(effect);
            return 0;
        case effSetProgram:
            plugin.setProgram(static_cast<int32_t>(value));
            return 0;
        case effGetProgram:
            return plugin.currentProgram;
        case effGetProgramName:
            // The buffer belongs to the host and its size is not passed, so the limit given to
            // copyText is the only bound on the write.
            if (text != nullptr) copyText(text, plugin.currentProgramName(), kProgramNameLimit);
            return 0;
        case effGetParamLabel:
            if (!isParameter(plugin, index) || text == nullptr) return 0;
            copyText(text, plugin.parameters[index].unit.c_str(), kParameterTextLimit);
            return 0;
        case effGetParamDisplay: {
            if (!isParameter(plugin, index)) return 0;
            const std::string display = plugin.getParameterDisplay(index);
            if (text != nullptr) copyText(text, display.c_str(), kParameterTextLimit);
            return 0;
        }
        case effGetParamName:
            if (!isParameter(plugin, index) || text == nullptr) return 0;
            copyText(text, plugin.parameters[index].name.c_str(), kParameterTextLimit);
            return 0;
        case effSetSampleRate:
            plugin.hostSampleRate = static_cast<double>(opt);
            // The preparation made for the old rate no longer fits. It is only marked stale here,
            // so a host can set rate and block size one after the other without paying for two
            // preparations.
            plugin.prepared = false;
            return 0;
        case effSetBlockSize:
            plugin.hostBlockSize = static_cast<int32_t>(value);
            plugin.prepared = false;
            return 0;
        case effMainsChanged:
            // Only switching on does work; a value of 0 changes nothing.
            if (value != 0) plugin.resume();
            return 0;
        case effGetChunk: {
            if (ptr == nullptr) return 0;
            // The host is given the address of this vector's bytes, with no copy made here. The
            // storage must therefore outlive this call and stay unchanged while the host reads it.
            const std::vector<uint8_t>& chunk = plugin.getStateChunk();
            *static_cast<void**>(ptr) = const_cast<uint8_t*>(chunk.data());
            return static_cast<intptr_t>(chunk.size());
        }
        case effSetChunk:
            // The byte count is the whole pointer-sized value; a negative one is no size.
            if (value < 0) return 0;
            // The index, by which hosts tell a single program from a whole bank, is not looked at:
            // both kinds are restored the same way.
            return plugin.setStateChunk(ptr, static_cast<size_t>(value)) ? 1 : 0;
        case effProcessEvents:
            queueMidiEvents(plugin, static_cast<const VstEvents*>(ptr));
            // The answer is 1 even if the list was null or a full queue dropped events.
            return 1;
        case effCanBeAutomated:
            if (!isParameter(plugin, index)) return 0;
            return plugin.parameters[index].automatable ? 1 : 0;
        case effString2Parameter:
            if (!isParameter(plugin, index) || text == nullptr) return 0;
            return plugin.setParameterFromText(index, text) ? 1 : 0;
        case effGetProgramNameIndexed: {
            const char* name = plugin.programName(index);
            // An index without a program is reported by the null name, so there is no separate
            // range check. A null buffer still gets the answer 1 when the program exists.
            if (name == nullptr) return 0;
            if (text != nullptr) copyText(text, name, kProgramNameLimit);
            return 1;
        }
        case effGetInputProperties:
            if (ptr == nullptr) return 0;
            // The host's index goes in unchecked, because fillPinProperties tests it against the
            // pin count before it writes.
            return fillPinProperties(*static_cast<VstPinProperties*>(ptr), "In", index,
                                     d.numInputs) ? 1 : 0;
        case effGetOutputProperties:
            if (ptr == nullptr) return 0;
            return fillPinProperties(*static_cast<VstPinProperties*>(ptr), "Out", index,
                                     d.numOutputs) ? 1 : 0;
        case effGetPlugCategory:
            return d.isSynth ? kPlugCategSynth : kPlugCategEffect;
        case effGetEffectName:
            if (text != nullptr) copyText(text, d.effectName, kEffectNameLimit);
            return 1;
        case effGetVendorString:
            if (text != nullptr) copyText(text, d.vendorName, kProductTextLimit);
            return 1;
        case effGetProductString:
            if (text != nullptr) copyText(text, d.effectName, kProductTextLimit);
            return 1;
        case effGetVendorVersion:
            // The same number as in the record's version field, which fillRecord takes from the
            // same descriptor.
            return d.version;
        case effCanDo:
            return canDo(plugin, static_cast<const char*>(ptr));
        case effGetTailSize:
            return plugin.tailFrames();
        case effGetParameterProperties:
            if (!isParameter(plugin, index) || ptr == nullptr) return 0;
            fillParameterProperties(*static_cast<VstParameterProperties*>(ptr),
                                    plugin.parameters[index]);
            return 1;
        case effGetVstVersion:
            return kVstVersion;
        case effSetProcessPrecision:
            // Accepts 32-bit samples only, in line with a record that offers no double-precision
            // entry.
            return value == kVstProcessPrecision32 ? 1 : 0;
        case effGetNumMidiInputChannels:
            return (d.isSynth || d.midiInput) ? kMidiChannelCount : 0;
        case effGetNumMidiOutputChannels:
            return d.midiOutput ? kMidiChannelCount : 0;
        default:
            return 0;
    }
}

}  // namespace

intptr_t dispatcher(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                    float opt) {
    if (effect == nullptr || effect->object == nullptr) return 0;
    Plugin& plugin = *static_cast<Plugin*>(effect->object);
    // Nothing thrown inside (a failed allocation in a text or a prepare) may reach the host.
    try {
        return dispatch(effect, plugin, opcode, index, value, ptr, opt);
    } catch (...) {
        // The host cannot tell this from an ordinary 0, such as the answer to an unknown opcode.
        return 0;
    }
}

}  // namespace vok
