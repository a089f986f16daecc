// What a host tells of its transport and tempo for one block, in plain values. Each plug-in
// format fills it from its own time records; a value counts only where its flag says so.
#pragma once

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

}  // namespace vok
