#include <cmath>
#include <cstdint>

#include "grid/AmountRamp.h"
#include "grid/FiniteOrZero.h"
#include "grid/FusedMultiplyAdd.h"
#include "grid/FxGrid.h"
#include "grid/OutputGain.h"
#include "grid/SharedSampleRate.h"
#include "grid/SoftClip.h"

namespace vok {

namespace {

constexpr double kLowestRate = 8000.0;
constexpr double kHighestRate = 384000.0;
constexpr float kFallbackRate = 44100.0f;

float guardAndClip(float y) { return softClip(finiteOrZero(y)); }

// The smoothed output gain, the guard and the soft clip on the work buffers; answers the gain
// reached. Bypassing, the input itself is added after them, weighed by the bypass balance:
// the dry signal passes untouched, the echoes go through what they always went through.
template <bool Bypassing>
[[gnu::always_inline]] inline float outputStage(const FxGrid& grid, float* outLeft,
                                                float* outRight, int32_t n, float gain,
                                                float gainTarget) {
    const float coefficient = grid.gainCoefficient;
    // Once the gain has reached its target the smoothing step adds exactly 0
    // (coefficient * +0), so the settled gain needs no step per frame.
    const bool settled = gain == gainTarget;
    for (int32_t i = 0; i < n; ++i) {
        if (!settled) gain = fusedMultiplyAdd(coefficient, gainTarget - gain, gain);
        float left = guardAndClip(grid.workLeft[i] * gain);
        float right = guardAndClip(grid.workRight[i] * gain);
        if constexpr (Bypassing) {
            left = grid.bypassRamp[i] * grid.dryLeft[i] + left;
            right = grid.bypassRamp[i] * grid.dryRight[i] + right;
        }
        // Right after left: with one shared output buffer the right channel remains.
        outLeft[i] = left;
        outRight[i] = right;
    }
    return gain;
}

}  // namespace

void FxGrid::prepare(double rate, int32_t) {
    // A NaN fails both comparisons and falls back too.
    const float r = (rate >= kLowestRate && rate <= kHighestRate) ? static_cast<float>(rate)
                                                                  : kFallbackRate;
    sampleRate = r;
    preparedRate = r;
    // Only a newly constructed instance reads the shared value, for the tail
    // size it announces; audio always uses this instance's own rate.
    sharedSampleRate().store(r, std::memory_order_relaxed);
    rampRate = 1.0f / (r * 0.025f);
    gainCoefficient = 1.0f - expf(-1.0f / (r * 0.02f));
    prepareCells();
}

void FxGrid::reset() {
    for (int32_t k = 0; k < kCellCount; ++k) {
        resetCell(k);
        currentAmounts[k] = cellAmount(k);
        tailRemaining[k] = 0;
        cellActive[k] = currentAmounts[k] > 0.0f;
    }
    outputGain = decibelsToGain(plainValue(kOutputParameter));
    freeBeatPosition = 0.0;
    // The cells were just silenced: bypassed, they have nothing to ring out.
    bypassMix = isBypassed() ? 1.0f : 0.0f;
    cellsAsleep = bypassMix == 1.0f;
    afterReset();
}

void FxGrid::process(const ProcessContext& context) {
    const double tempo = runningTempo(context.tempoValid, context.tempo);
    const double rate = static_cast<double>(sampleRate);
    beatsPerSample = tempo / (rate * 60.0);
    samplesPerBeat = static_cast<float>((60.0 / tempo) * rate);

    // A non-finite host position is not followed: the cells turn the beat
    // position into integers.
    const bool followHost =
        context.transportPlaying && context.ppqPosValid && std::isfinite(context.ppqPos);
    double position = followHost ? context.ppqPos : freeBeatPosition;

    beginBlock();

    const float* inLeft = context.inputs[0];
    const float* inRight = context.numInputs >= 2 ? context.inputs[1] : context.inputs[0];
    float* outLeft = context.outputs[0];
    float* outRight = context.numOutputs >= 2 ? context.outputs[1] : context.outputs[0];
    const SubBlocks blocks{inLeft, inRight, outLeft, outRight, context.sampleFrames};
    // Once per block: the host may switch it from another thread at any time.
    const float bypassTarget = isBypassed() ? 1.0f : 0.0f;
    if (bypassMix == 0.0f && bypassTarget == 0.0f) {
        position = processSubBlocks<false>(blocks, position, 0.0f);
    } else {
        position = processSubBlocks<true>(blocks, position, bypassTarget);
    }

    // While the host's position is followed the grid's own count pauses and
    // resumes from where it stood when the transport stops.
    if (!followHost) freeBeatPosition = position;
}

// Without Bypassing, the block as it is processed while bypass is off and settled; with it,
// each sub-block asks whether it is. Answers the beat position after the block.
template <bool Bypassing>
double FxGrid::processSubBlocks(const SubBlocks& blocks, double position, float bypassTarget) {
    const BlockTargets& blockTarget = blockTargets();
    const float* targets = blockTarget.amounts;
    const float gainTarget = blockTarget.gain;
    const float* inLeft = blocks.inLeft;
    const float* inRight = blocks.inRight;
    float* outLeft = blocks.outLeft;
    float* outRight = blocks.outRight;

    for (int32_t offset = 0; offset < blocks.frames; offset += kSubBlockFrames) {
        const int32_t remaining = blocks.frames - offset;
        const int32_t n = remaining < kSubBlockFrames ? remaining : kSubBlockFrames;

        const bool processing = !Bypassing || (bypassMix == 0.0f && bypassTarget == 0.0f);
        bool inputLive = true;
        if (processing) {
            // One broken input sample must not enter the delay lines, where the feedback would
            // keep it for good and the output guard would silence everything after it.
            for (int32_t i = 0; i < n; ++i) {
                workLeft[i] = finiteOrZero(inLeft[offset + i]);
                workRight[i] = finiteOrZero(inRight[offset + i]);
            }
        } else {
            inputLive = takeBypassedInput(inLeft + offset, inRight + offset, n, bypassTarget);
        }
        blockBeatPosition = position;

        // Sleeping cells are skipped altogether.
        const int32_t cellsToRun = Bypassing && cellsAsleep ? 0 : kCellCount;
        for (int32_t k = 0; k < cellsToRun; ++k) {
            const float current = currentAmounts[k];
            if (current != 0.0f || targets[k] != 0.0f) {
                const float limit = rampRate * static_cast<float>(n);
                currentAmounts[k] = rampToward(current, targets[k], limit, n, amountRamp);
                cellActive[k] = true;
                // Measured in every sounding sub-block so the tail follows
                // the latest settings.
                tailRemaining[k] = static_cast<int32_t>(cellTailSeconds(k) * sampleRate);
                processCell(k, workLeft, workRight, amountRamp, n);
            } else if (cellActive[k]) {
                if (tailRemaining[k] <= 0) {
                    resetCell(k);
                    cellActive[k] = false;
                } else {
                    tailRemaining[k] -= n;
                    for (int32_t i = 0; i < n; ++i) amountRamp[i] = 0.0f;
                    processCell(k, workLeft, workRight, amountRamp, n);
                }
            }
        }

        if (processing) {
            outputGain = outputStage<false>(*this, outLeft + offset, outRight + offset, n,
                                            outputGain, gainTarget);
        } else if (Bypassing && cellsAsleep) {
            // Nothing of the processed path is heard: the gain may take its target at once.
            outputGain = gainTarget;
            for (int32_t i = 0; i < n; ++i) {
                outLeft[offset + i] = dryLeft[i];
                outRight[offset + i] = dryRight[i];
            }
        } else {
            outputGain = outputStage<true>(*this, outLeft + offset, outRight + offset, n,
                                           outputGain, gainTarget);
            sleepWhenSilent(targets, n, inputLive);
        }

        position = std::fma(beatsPerSample, static_cast<double>(n), position);
    }
    return position;
}

}  // namespace vok
