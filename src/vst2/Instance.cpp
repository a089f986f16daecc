/*
 * Creates effect instances and carries the host's audio and parameter calls to the plug-in object.
 * createInstance builds the Plugin, then a zeroed record whose object field points to it; each
 * later call finds the Plugin again through that field. processReplacing also reaches the host
 * callback stored behind the record, to get the time for the block. Both objects live until the
 * dispatcher's close request.
 */
#include "vst2/Instance.h"

#include <algorithm>
#include <cstdlib>

#include "vst2/Dispatcher.h"
#include "vst2/HostTime.h"

namespace vok {

namespace {

// Returns null for a null record as well as for one without an object, so callers need one test
// only.
Plugin* pluginOf(AEffect* effect) {
    return effect == nullptr ? nullptr : static_cast<Plugin*>(effect->object);
}

// Fields not set here keep the zeros from calloc, among them the process and
// processDoubleReplacing pointers.
void fillRecord(AEffect& record, Plugin& plugin) {
    const PluginDescriptor& d = plugin.descriptor;
    record.magic = kEffectMagic;
    record.dispatcher = dispatcher;
    record.setParameter = setParameter;
    record.getParameter = getParameter;
    // A plug-in without a program list still reports one program.
    record.numPrograms = plugin.programs.empty() ? 1 : static_cast<int32_t>(plugin.programs.size());
    record.numParams = plugin.parameterCount();
    record.numInputs = d.numInputs;
    record.numOutputs = d.numOutputs;
    // Gives 0x30 for an effect and 0x130 for a synth.
    record.flags = effFlagsCanReplacing | effFlagsProgramChunks | (d.isSynth ? effFlagsIsSynth : 0);
    record.initialDelay = d.initialDelay;
    record.ioRatio = 1.0f;
    // Stored as a Plugin pointer, and it must be cast back from void* to exactly that type.
    record.object = &plugin;
    record.uniqueID = d.uniqueID;
    record.version = d.version;
    record.processReplacing = processReplacing;
}

}  // namespace

AEffect* createInstance(audioMasterCallback hostCallback, PluginFactory construct) {
    // No exception may reach the host: a constructor that throws has already
    // released what it built, and the host learns only of the null.
    try {
        // A version of 0 counts as a refusal. Without a callback the question is skipped and
        // creation goes on.
        if (hostCallback != nullptr &&
            hostCallback(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) {
            return nullptr;
        }
        Plugin* plugin = construct();
        // Must come from calloc, because effClose releases it with free.
        auto* record = static_cast<InstanceRecord*>(std::calloc(1, sizeof(InstanceRecord)));
        if (record == nullptr) {
            delete plugin;
            return nullptr;
        }
        fillRecord(record->effect, *plugin);
        record->hostCallback = hostCallback;
        return &record->effect;
    } catch (...) {
        return nullptr;
    }
}

audioMasterCallback hostCallbackOf(AEffect* effect) {
    // Valid only for records made by createInstance; any other AEffect has no callback behind it.
    return reinterpret_cast<InstanceRecord*>(effect)->hostCallback;
}

void processReplacing(AEffect* effect, float** inputs, float** outputs, int32_t sampleFrames) {
    if (sampleFrames < 1) return;
    Plugin* plugin = pluginOf(effect);
    if (plugin == nullptr) return;
    try {
        TransportInfo transport;
        const bool told = askHostTime(effect, hostCallbackOf(effect), transport);
        // A null transport tells the plug-in that the host gave no time.
        plugin->processBlock(inputs, outputs, sampleFrames, told ? &transport : nullptr);
    } catch (...) {
        // A failed block is silent; a prepare that failed left the instance
        // unprepared, so the next block tries again.
        if (outputs != nullptr) {
            for (int32_t i = 0; i < plugin->descriptor.numOutputs; ++i) {
                if (outputs[i] != nullptr) std::fill(outputs[i], outputs[i] + sampleFrames, 0.0f);
            }
        }
        // Drops the failed block's events, so they neither sound late in the next block nor fill
        // the queue.
        plugin->midiQueueCount = 0;
    }
}

void setParameter(AEffect* effect, int32_t index, float value) {
    Plugin* plugin = pluginOf(effect);
    if (plugin == nullptr || index < 0 || index >= plugin->parameterCount()) return;
    try {
        plugin->setParameterNormalized(index, value);
    } catch (...) {
        // The value is stored before the notification; only the notification failed.
    }
}

float getParameter(AEffect* effect, int32_t index) {
    Plugin* plugin = pluginOf(effect);
    if (plugin == nullptr || index < 0 || index >= plugin->parameterCount()) return 0.0f;
    return plugin->getParameterNormalized(index);
}

}  // namespace vok
