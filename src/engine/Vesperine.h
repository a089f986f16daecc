// The echo engine: 16 cells, each a complete stereo echo with its own
// voicing, on top of the grid.
#pragma once

#include <cstdint>

#include "engine/InputMemo.h"
#include "engine/dsp/BiquadDesign.h"
#include "engine/lanes/CpuFeatures.h"
#include "engine/voicings/CellState.h"
#include "grid/FxGrid.h"

namespace vok {

enum EngineParameter : int32_t {
    kSpeedParameter = 20,
    kFeedbackParameter = 21,
};

class Vesperine : public FxGrid {
public:
    Vesperine();
    ~Vesperine() override;

    void prepareCells() override;
    void resetCell(int32_t cell) override;
    void processCell(int32_t cell, float* left, float* right, const float* amountRamp,
                     int32_t frames) override;
    float cellTailSeconds(int32_t cell) override;

    // Echo time in samples from the speed division and the tempo, 32 .. 3 s.
    float targetDelay() const;
    // Feedback parameter as a factor, 0 .. 0.95.
    float feedbackFactor() const;

    CellState cells[kCellCount];
    uint32_t randomState = 0x9E3779B9u;
    // Whether the cells run their NEON build (32-bit ARM with NEON only).
    bool neonCells = processorHasNeon();

private:
    // Every cell's filter designs (pair A, pair B) and the ducking
    // coefficients for the rate `designRate` (NaN: none yet).
    void designFilters();
    BiquadCoefficients designs[kCellCount][2] = {};
    float duckAttack = 0.0f;
    float duckRelease = 0.0f;
    float designRate = __builtin_nanf("");

    // The conversions behind targetDelay and feedbackFactor, asked for at
    // every call of every cell, and the tail's repeat count from the
    // feedback factor.
    mutable InputMemo<3> delayMemo;
    mutable InputMemo<1> feedbackMemo;
    InputMemo<1> repeatsMemo;
};

// Length of each speed division in beats.
extern const float kDivisionBeats[12];

}  // namespace vok
