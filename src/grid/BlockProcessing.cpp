#include <cmath>
#include <cstdint>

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

    const BlockTargets& blockTarget = blockTargets();
    const float* targets = blockTarget.amounts;
    const float gainTarget = blockTarget.gain;

    const float* inLeft = context.inputs[0];
    const float* inRight = context.numInputs >= 2 ? context.inputs[1] : context.inputs[0];
    float* outLeft = context.outputs[0];
    float* outRight = context.numOutputs >= 2 ? context.outputs[1] : context.outputs[0];

    for (int32_t offset = 0; offset < context.sampleFrames; offset += kSubBlockFrames) {
        const int32_t remaining = context.sampleFrames - offset;
        const int32_t n = remaining < kSubBlockFrames ? remaining : kSubBlockFrames;

        // One broken input sample must not enter the delay lines, where the feedback would
        // keep it for good and the output guard would silence everything after it.
        for (int32_t i = 0; i < n; ++i) {
            workLeft[i] = finiteOrZero(inLeft[offset + i]);
            workRight[i] = finiteOrZero(inRight[offset + i]);
        }
        blockBeatPosition = position;

        for (int32_t k = 0; k < kCellCount; ++k) {
            const float current = currentAmounts[k];
            if (current != 0.0f || targets[k] != 0.0f) {
                const float limit = rampRate * static_cast<float>(n);
                const float wanted = targets[k] - current;
                const float step = wanted > limit ? limit : (wanted < -limit ? -limit : wanted);
                const float next = current + step;
                const float slope = (next - current) / static_cast<float>(n);
                if (slope == 0.0f) {
                    // A settled amount: 0 * (i + 1) + current is current, exactly.
                    for (int32_t i = 0; i < n; ++i) amountRamp[i] = current;
                } else {
                    for (int32_t i = 0; i < n; ++i)
                        amountRamp[i] = fusedMultiplyAdd(slope, static_cast<float>(i + 1), current);
                }
                currentAmounts[k] = next;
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

        // Once the gain has reached its target the smoothing step adds exactly 0
        // (coefficient * +0), so the settled gain needs no step per frame.
        const bool settled = outputGain == gainTarget;
        for (int32_t i = 0; i < n; ++i) {
            if (!settled)
                outputGain = fusedMultiplyAdd(gainCoefficient, gainTarget - outputGain, outputGain);
            const float left = guardAndClip(workLeft[i] * outputGain);
            const float right = guardAndClip(workRight[i] * outputGain);
            // Right after left: with one shared output buffer the right channel remains.
            outLeft[offset + i] = left;
            outRight[offset + i] = right;
        }

        position = std::fma(beatsPerSample, static_cast<double>(n), position);
    }

    // While the host's position is followed the grid's own count pauses and
    // resumes from where it stood when the transport stops.
    if (!followHost) freeBeatPosition = position;
}

}  // namespace vok
