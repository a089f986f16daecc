// A plug-in made of 16 cells in series: the grid's parameters, the rule that
// gives each cell its amount, and block processing in 64-frame sub-blocks with
// amount ramps, cell tails, output gain and soft clipping.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "framework/Plugin.h"

namespace vok {

constexpr int kCellCount = 16;
constexpr int kSubBlockFrames = 64;

class FxGrid : public Plugin {
public:
    FxGrid(const PluginDescriptor& descriptor, const std::array<const char*, kCellCount>& cellNames,
           float mixDefault);
    ~FxGrid() override;

    void prepare(double rate, int32_t maxBlockSize) override;
    void reset() override;
    void process(const ProcessContext& context) override;

    // Cell hooks, in slot order after the framework's.
    virtual void prepareCells() = 0;
    virtual void resetCell(int32_t cell) = 0;
    virtual void processCell(int32_t cell, float* left, float* right, const float* amountRamp,
                             int32_t frames) = 0;
    virtual float cellTailSeconds(int32_t cell);
    virtual void beginBlock();
    virtual void afterReset();

    // Effective amount of cell k, 0..1, from mode, effect, mix and the amounts.
    float cellAmount(int32_t cell) const;

    // What a block moves toward: every cell's amount and the output gain.
    struct BlockTargets {
        float amounts[kCellCount];
        float gain;
    };
    // The block's targets, computed again only when a parameter they come
    // from has changed since the last block (compared by its bits).
    const BlockTargets& blockTargets();

    // The rate this instance computes with, set by its last prepare.
    float sampleRate = 44100.0f;

    double beatsPerSample = 120.0 / (60.0 * 44100.0);
    double blockBeatPosition = 0.0;
    double freeBeatPosition = 0.0;
    float samplesPerBeat = 22050.0f;
    std::array<std::string, kCellCount> amountIds;
    float currentAmounts[kCellCount] = {};
    float rampRate = 0.001f;
    float outputGain = 1.0f;
    float gainCoefficient = 0.001f;
    int32_t tailRemaining[kCellCount] = {};
    bool cellActive[kCellCount] = {};
    float workLeft[kSubBlockFrames];
    float workRight[kSubBlockFrames];
    float amountRamp[kSubBlockFrames];

    // Bypass with trails: the balance moves from processed (0) to the input itself (1) on the
    // amounts' ramp, and the cells' input falls with it; the echoes in the cells ring out on
    // their own, and once the last tail in the chain has ended the cells sleep, skipped until
    // the bypass is lifted.
    float bypassMix = 0.0f;
    bool cellsAsleep = false;
    // Bypassed, the frames until each sounding cell falls silent.
    int32_t quietRemaining[kCellCount] = {};
    float bypassRamp[kSubBlockFrames];
    float dryLeft[kSubBlockFrames];
    float dryRight[kSubBlockFrames];

private:
    struct SubBlocks {
        const float* inLeft;
        const float* inRight;
        float* outLeft;
        float* outRight;
        int32_t frames;
    };
    template <bool Bypassing>
    double processSubBlocks(const SubBlocks& blocks, double position, float bypassTarget);
    // Keeps the input for the output, moves the balance and gives the cells what is left of
    // their input; answers whether any of it reached them.
    bool takeBypassedInput(const float* left, const float* right, int32_t frames, float target);
    void sleepWhenSilent(const float* targets, int32_t frames, bool inputLive);
    static constexpr int kTargetInputs = 4 + kCellCount;  // output, effect, mode, mix, amounts
    void loadTargetInputs(float (&normalized)[kTargetInputs]) const;
    float amountFrom(const float (&normalized)[kTargetInputs], int32_t cell) const;
    uint32_t targetKeys[kTargetInputs] = {};
    bool targetsValid = false;
    BlockTargets targets = {};
};

// Parameter indices of the grid.
enum GridParameter : int32_t {
    kOutputParameter = 0,
    kEffectParameter = 1,
    kModeParameter = 2,
    kMixParameter = 3,
    kFirstAmountParameter = 4,
};

}  // namespace vok
