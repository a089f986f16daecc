/*
 * Translates between the host's fixed-layout records and the plug-in's own data. Two functions
 * describe a pin or a parameter: they clear the host's record first, then fill in what applies, so
 * untouched fields read as zero. The third goes the other way and copies MIDI events into a
 * fixed-capacity queue in the Plugin, which keeps filling over successive calls until its count is
 * reset elsewhere.
 */
#include "vst2/HostRecords.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "vst2/TextCopy.h"

namespace vok {

namespace {

// One less than the 64-byte label field, which leaves room for the terminating zero.
constexpr size_t kPropertiesLabelLimit = 63;
// One less than the 8-byte shortLabel field, for the same reason.
constexpr size_t kPropertiesShortLabelLimit = 7;

// Truncation toward zero; a bound beyond int32 saturates instead of being undefined.
int32_t truncateToInt32(float value) {
    // NaN fails both comparisons below and would reach the cast, so it needs its own test.
    if (std::isnan(value)) return 0;
    // The bound is 2^31, because INT32_MAX itself has no exact float. The largest float below it,
    // 2147483520, still fits.
    if (value >= 2147483648.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(value);
}

}  // namespace

bool fillPinProperties(VstPinProperties& pin, const char* base, int32_t index, int32_t count) {
    if (index < 0 || index >= count) return false;
    std::memset(&pin, 0, sizeof pin);
    // Pins count from 0 but are labelled from 1: index 0 of "In" becomes "In 1", with the short
    // label "In1".
    std::snprintf(pin.label, sizeof pin.label, "%s %d", base, index + 1);
    // Printed in full first: the short label keeps its first 7 characters.
    char shortLabel[32];
    std::snprintf(shortLabel, sizeof shortLabel, "%s%d", base, index + 1);
    copyText(pin.shortLabel, shortLabel, sizeof pin.shortLabel - 1);
    // The first pin of each pair announces the stereo pair.
    const bool firstOfPair = index % 2 == 0 && index + 1 < count;
    // With two pins, index 0 gets both flags and index 1 only the active one. With three, index 2
    // has no partner and is announced as a single pin.
    pin.flags = firstOfPair ? (kVstPinIsActive | kVstPinIsStereo) : kVstPinIsActive;
    return true;
}

void fillParameterProperties(VstParameterProperties& properties, const ParameterInfo& info) {
    std::memset(&properties, 0, sizeof properties);
    copyText(properties.label, info.name.c_str(), kPropertiesLabelLimit);
    copyText(properties.shortLabel, info.name.c_str(), kPropertiesShortLabelLimit);
    // The flags tell the host which fields to believe. A continuous parameter leaves them at 0, so
    // only its labels count.
    switch (info.kind) {
        case ParameterKind::Integer:
        case ParameterKind::Choice:
            properties.flags = kVstParameterUsesIntegerMinMax | kVstParameterUsesIntStep;
            properties.minInteger = truncateToInt32(info.minValue);
            properties.maxInteger = truncateToInt32(info.maxValue);
            properties.stepInteger = 1;
            properties.largeStepInteger = 1;
            break;
        case ParameterKind::Toggle:
            properties.flags = kVstParameterIsSwitch;
            break;
        case ParameterKind::Continuous:
            break;
    }
}

void queueMidiEvents(Plugin& plugin, const VstEvents* events) {
    if (events == nullptr || events->numEvents < 1) return;
    // The host's array runs past the two entries the record declares.
    VstEvent* const* list = events->events;
    for (int32_t i = 0; i < events->numEvents; ++i) {
        const VstEvent* event = list[i];
        // The type must be tested before the cast below, since other kinds, such as system
        // exclusive, have a different body.
        if (event == nullptr || event->type != kVstMidiType) continue;
        // Events that do not fit are dropped, and the ones already queued are kept.
        if (plugin.midiQueueCount >= kMidiQueueCapacity) return;
        const VstMidiEvent& midi = *reinterpret_cast<const VstMidiEvent*>(event);
        MidiEventRecord& record = plugin.midiQueue[plugin.midiQueueCount];
        record.deltaFrames = midi.deltaFrames < 0 ? 0 : midi.deltaFrames;
        // Plain char may be signed, so status 0x90 can read as -112; the cast restores 144.
        record.status = static_cast<uint8_t>(midi.midiData[0]);
        record.data1 = static_cast<uint8_t>(midi.midiData[1]);
        record.data2 = static_cast<uint8_t>(midi.midiData[2]);
        record.length = midiMessageLength(record.status);
        ++plugin.midiQueueCount;
    }
}

}  // namespace vok
