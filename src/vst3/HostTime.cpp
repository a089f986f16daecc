#include "vst3/HostTime.h"

namespace vok::vst3 {

void readProcessContext(const ProcessContext& context, TransportInfo& transport) {
    const uint32_t state = context.state;
    transport.playing = (state & kPlaying) != 0;
    transport.recording = (state & kRecording) != 0;
    transport.cycleActive = (state & kCycleActive) != 0;
    transport.tempoValid = (state & kTempoValid) != 0;
    transport.tempo = context.tempo;
    transport.ppqPosValid = (state & kProjectTimeMusicValid) != 0;
    transport.ppqPos = context.projectTimeMusic;
    transport.barsValid = false;
    transport.cyclePosValid = (state & kCycleValid) != 0;
    transport.cycleStartPos = context.cycleStartMusic;
    transport.cycleEndPos = context.cycleEndMusic;
    transport.samplePos = static_cast<double>(context.projectTimeSamples);
    transport.timeSigValid = (state & kTimeSigValid) != 0;
    transport.timeSigNumerator = context.timeSigNumerator;
    transport.timeSigDenominator = context.timeSigDenominator;
}

}  // namespace vok::vst3
