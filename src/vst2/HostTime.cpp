/*
 * Fetches the host's transport state and converts it to the framework's record. askHostTime makes
 * the call, and only if a record comes back does readTimeInfo unpack its flag bits into separate
 * booleans; otherwise the caller's transport is left as it was.
 */
#include "vst2/HostTime.h"

namespace vok {

// Numbers are copied even when their flag is clear, so a reader must test tempoValid before tempo,
// and likewise for the others.
void readTimeInfo(const VstTimeInfo& info, TransportInfo& transport) {
    const int32_t flags = info.flags;
    transport.playing = (flags & kVstTransportPlaying) != 0;
    transport.recording = (flags & kVstTransportRecording) != 0;
    transport.cycleActive = (flags & kVstTransportCycleActive) != 0;
    transport.tempoValid = (flags & kVstTempoValid) != 0;
    transport.tempo = info.tempo;
    transport.ppqPosValid = (flags & kVstPpqPosValid) != 0;
    transport.ppqPos = info.ppqPos;
    transport.barsValid = (flags & kVstBarsValid) != 0;
    transport.barStartPos = info.barStartPos;
    transport.cyclePosValid = (flags & kVstCyclePosValid) != 0;
    transport.cycleStartPos = info.cycleStartPos;
    transport.cycleEndPos = info.cycleEndPos;
    // Has no valid flag to go with it.
    transport.samplePos = info.samplePos;
    transport.timeSigValid = (flags & kVstTimeSigValid) != 0;
    transport.timeSigNumerator = info.timeSigNumerator;
    transport.timeSigDenominator = info.timeSigDenominator;
}

bool askHostTime(AEffect* effect, audioMasterCallback hostCallback, TransportInfo& transport) {
    if (hostCallback == nullptr) return false;
    // The mask, 0x3E00, travels in the value argument. The answer is a pointer in integer form.
    const intptr_t answer =
        hostCallback(effect, audioMasterGetTime, 0, kTimeInfoRequestMask, nullptr, 0.0f);
    if (answer == 0) return false;
    readTimeInfo(*reinterpret_cast<const VstTimeInfo*>(answer), transport);
    return true;
}

}  // namespace vok
