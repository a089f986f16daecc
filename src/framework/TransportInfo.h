// What a host tells of its transport and tempo for one block, in plain values. Each plug-in
// format fills it from its own time records; a value counts only where its flag says so.
#pragma once

#include <cmath>
#include <cstdint>

namespace vok {

struct TransportInfo {
    bool playing = false;
    bool recording = false;
    bool cycleActive = false;
    bool tempoValid = false;
    double tempo = 120.0;
    bool ppqPosValid = false;
    double ppqPos = 0.0;
    bool barsValid = false;
    double barStartPos = 0.0;
    bool cyclePosValid = false;
    double cycleStartPos = 0.0;
    double cycleEndPos = 0.0;
    double samplePos = 0.0;
    bool timeSigValid = false;
    int32_t timeSigNumerator = 4;
    int32_t timeSigDenominator = 4;
};

// The tempo the beat position moves at: the host's, unless it told none or one that is no
// tempo (1 BPM or less, NaN, infinity), which would stall the position or run it away.
inline double runningTempo(bool tempoValid, double tempo) {
    return tempoValid && tempo > 1.0 && std::isfinite(tempo) ? tempo : 120.0;
}

// Moves `transport` on by `frames` frames of a rolling transport at its running tempo: where it
// stands at the frame after them.
inline void rollTransport(TransportInfo& transport, double frames, double sampleRate) {
    transport.samplePos += frames;
    if (transport.ppqPosValid && sampleRate > 0.0) {
        transport.ppqPos +=
            frames * runningTempo(transport.tempoValid, transport.tempo) / (60.0 * sampleRate);
    }
}

}  // namespace vok
