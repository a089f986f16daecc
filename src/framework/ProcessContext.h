// Everything one block hands from the framework's block entry to the effect.
#pragma once

#include <cstdint>

#include "framework/MidiEventRecord.h"

namespace vok {

// Built anew by processBlock for each call; its pointers refer to the caller's buffers and the
// plug-in's event queue, and values the transport did not supply keep the defaults here.
struct ProcessContext {
    float** inputs = nullptr;
    float** outputs = nullptr;
    int32_t numInputs = 0;
    int32_t numOutputs = 0;
    int32_t sampleFrames = 0;
    // Sorted by deltaFrames, equal frames in arrival order, none past the block's last frame.
    const MidiEventRecord* events = nullptr;
    int32_t numEvents = 0;
    double hostSampleRate = 0.0;
    bool hasTimeInfo = false;
    bool transportPlaying = false;
    bool transportRecording = false;
    bool cycleActive = false;
    bool tempoValid = false;
    bool ppqPosValid = false;
    double tempo = 120.0;
    double ppqPos = 0.0;
    double barStartPos = 0.0;
    double cycleStartPos = 0.0;
    double cycleEndPos = 0.0;
    double samplePos = 0.0;
    int32_t timeSigNumerator = 4;
    int32_t timeSigDenominator = 4;
};

}  // namespace vok
