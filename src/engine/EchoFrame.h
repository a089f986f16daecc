// The echo frame that every cell runs, once per frame of a processing call:
// glide -> read -> wet -> feedback limit -> write -> output -> mix. The
// voicing supplies the stages it changes (Voicing.h); being a template
// argument, it costs no call and no branch per frame.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/CellState.h"
#include "engine/FeedbackLimit.h"
#include "engine/FlushTiny.h"
#include "engine/FrameState.h"
#include "engine/StereoPair.h"
#include "engine/Voicing.h"

namespace vok {

// One-pole glide of the delay toward its target: about 1667 frames, so a new
// division slides the read point (bending the echoes' pitch) instead of
// jumping.
constexpr float kDelayGlide = 0.0006f;

// The dry signal drops by up to 30 % with the amount; the wet signal is
// added at a fixed level and follows the amount only through the send.
constexpr float kDryDuck = 0.3f;
constexpr float kWetLevel = 0.85f;

// The grid calls a cell with at most one sub-block (kSubBlockFrames).
constexpr int32_t kMaxCallFrames = 64;

// The frame with scalar stages, one channel after the other.
template <class Voicing, class Tap>
void runScalarFrame(CellState& record, CallContext& callContext, float* __restrict left,
                    float* __restrict right, const float* __restrict ramp, int32_t frames) {
    Voicing::beginCall(record, callContext);
    // Locals for the whole call (FrameState.h); the context is copied too, as
    // the lo-fi cell changes its feedback from frame to frame.
    CallContext context = callContext;
    FrameState<Voicing::records, Tap> cell(record);
    for (int32_t i = 0; i < frames; ++i) {
        const float inL = left[i];
        const float inR = right[i];
        const float a = ramp[i];

        cell.currentDelay =
            cell.currentDelay + (context.targetDelay - cell.currentDelay) * kDelayGlide;
        const float P = cell.currentDelay;

        float J, Dr;
        Voicing::read(cell, context, P, i, J, Dr);

        float wetL, wetR;
        Voicing::wet(cell, context, J, Dr, wetL, wetR);

        const float fbL = feedbackLimit(wetL * context.feedback);
        const float fbR = feedbackLimit(wetR * context.feedback);

        float xL, xR;
        if constexpr (Voicing::crossFeed) {
            xL = flushTiny(0.5f * (inL * a + inR * a) + fbR);
            xR = flushTiny(fbL);
        } else {
            xL = flushTiny(inL * a + fbL);
            xR = flushTiny(inR * a + fbR);
        }
        cell.delayLeft.write(xL);
        cell.delayRight.write(xR);

        // After the write: what circulates has been taken already.
        if constexpr (Voicing::framePrepared) {
            const Pair prepared = Voicing::prepareFrame(cell, context, i, inL, inR);
            const Pair wet = Voicing::outputPrepared(pairOf(wetL, wetR), prepared);
            wetL = wet[0];
            wetR = wet[1];
        } else {
            Voicing::output(cell, context, i, inL, inR, J, Dr, wetL, wetR);
        }

        const float g = 1.0f - kDryDuck * a;
        left[i] = inL * g + kWetLevel * wetL;
        right[i] = inR * g + kWetLevel * wetR;
    }
    cell.storeTo(record);
}

// The same frame with the stages that treat both channels alike run on a
// stereo pair (StereoPair.h): the same operations per channel, in the same
// order. The glide and the read positions depend on no sample, so they are
// computed for the whole call first. When no frame of the call reads a slot
// that an earlier frame of the call writes, the reads do not depend on the
// writes, and neither does the wet stage: reads, wet stage and the rest of
// the frame then run in passes of their own over the call, which lets the
// processor overlap many frames. Otherwise each frame runs in turn.
template <class Voicing, class Tap>
void runPairFrame(CellState& record, CallContext& callContext, float* __restrict left,
                  float* __restrict right, const float* __restrict ramp, int32_t frames) {
    Voicing::beginCall(record, callContext);
    CallContext context = callContext;
    FrameState<Voicing::records, Tap> cell(record);
    StereoFilters filters{BiquadPair(cell.filterALeft, cell.filterARight),
                          BiquadPair(cell.filterBLeft, cell.filterBRight),
                          SweepPair(cell.sweepLeft, cell.sweepRight)};

    // A glide whose step no longer changes the delay stays where it is for
    // the whole call (same operands, same result).
    const bool settled =
        cell.currentDelay + (context.targetDelay - cell.currentDelay) * kDelayGlide ==
        cell.currentDelay;
    // A read at delay d touches the slots d - 1 and d behind the write
    // position (rounded up, give or take the rounding of the position), and
    // the call writes the `frames` slots from the first on; delays within
    // frame + 2 .. size - 72 stay clear of them.
    Pair at[kMaxCallFrames];
    Pair prepared[kMaxCallFrames];
    bool separable = true;
    const float farthest = static_cast<float>(cell.delayLeft.mask + 1 - 72);
    if (settled && !Voicing::positionsMove) {
        // One position for the whole call: the last frame's bound is the
        // tightest.
        const Pair p = Voicing::positions(cell, context, cell.currentDelay, 0);
        for (int32_t i = 0; i < frames; ++i) at[i] = p;
        const float nearest = static_cast<float>(frames + 1);
        separable = p[0] > nearest && p[1] > nearest && p[0] < farthest && p[1] < farthest;
    } else {
        for (int32_t i = 0; i < frames; ++i) {
            if (!settled)
                cell.currentDelay =
                    cell.currentDelay + (context.targetDelay - cell.currentDelay) * kDelayGlide;
            at[i] = Voicing::positions(cell, context, cell.currentDelay, i);
            const float nearest = static_cast<float>(i + 2);
            separable = separable && at[i][0] > nearest && at[i][1] > nearest &&
                        at[i][0] < farthest && at[i][1] < farthest;
        }
    }
    if constexpr (Voicing::framePrepared) {
        for (int32_t i = 0; i < frames; ++i)
            prepared[i] = Voicing::prepareFrame(cell, context, i, left[i], right[i]);
    }

    // Step 4; the lo-fi cell also raises the feedback factor here.
    const auto wetStage = [&](Pair d) { return Voicing::wetPair(cell, filters, context, d); };
    // Steps 6 to 8, with the limited feedback of step 5.
    const auto finishFrame = [&](int32_t i, Pair d, Pair wet, Pair fb) {
        const float inL = left[i];
        const float inR = right[i];
        const float a = ramp[i];
        const Pair in = pairOf(inL, inR);
        if constexpr (Voicing::crossFeed) {
            cell.delayLeft.write(flushTiny(0.5f * (inL * a + inR * a) + fb[1]));
            cell.delayRight.write(flushTiny(fb[0]));
        } else {
            const Pair x = flushTinyPair(in * a + fb);
            cell.delayLeft.write(x[0]);
            cell.delayRight.write(x[1]);
        }
        if constexpr (Voicing::framePrepared) {
            wet = Voicing::outputPrepared(wet, prepared[i]);
        } else if constexpr (Voicing::hasOutput) {
            float wetL = wet[0], wetR = wet[1];
            Voicing::output(cell, context, i, inL, inR, d[0], d[1], wetL, wetR);
            wet = pairOf(wetL, wetR);
        }
        const Pair out = in * (1.0f - kDryDuck * a) + kWetLevel * wet;
        left[i] = out[0];
        right[i] = out[1];
    };

    if (separable) {
        Pair delayed[kMaxCallFrames];
        Pair wets[kMaxCallFrames];
        // The limiter takes two frames at a time; an odd last frame is
        // completed by a silent one.
        Pair sent[kMaxCallFrames];
        const int32_t first = cell.delayLeft.writeIndex;
        for (int32_t i = 0; i < frames; ++i)
            delayed[i] = readPairAt(cell.delayLeft, cell.delayRight,
                                    (first + i) & cell.delayLeft.mask, at[i]);
        for (int32_t i = 0; i < frames; ++i) {
            wets[i] = wetStage(delayed[i]);
            sent[i] = wets[i] * context.feedback;
        }
        if (frames % 2 != 0) sent[frames] = splat(0.0f);
        for (int32_t i = 0; i < frames; i += 2) {
            Quad q;
            std::memcpy(&q, &sent[i], sizeof q);
            q = feedbackLimitQuad(q);
            std::memcpy(&sent[i], &q, sizeof q);
        }
        for (int32_t i = 0; i < frames; ++i) finishFrame(i, delayed[i], wets[i], sent[i]);
    } else {
        for (int32_t i = 0; i < frames; ++i) {
            const Pair d = readPair(cell.delayLeft, cell.delayRight, at[i]);
            const Pair wet = wetStage(d);
            finishFrame(i, d, wet, feedbackLimitPair(wet * context.feedback));
        }
    }

    filters.a.keepStates(cell.filterALeft, cell.filterARight);
    filters.b.keepStates(cell.filterBLeft, cell.filterBRight);
    filters.sweep.keep(cell.sweepLeft, cell.sweepRight);
    cell.storeTo(record);
}

// The stereo-pair frame where the processor has two-lane arithmetic; both
// give the same samples (the tests run both on every target).
template <class Voicing, bool StereoPairs = kStereoPairFrame>
void runEchoFrame(CellState& record, CallContext& context, float* left, float* right,
                  const float* ramp, int32_t frames) {
    // The slots the next call writes have not been touched for a whole turn
    // of the ring, and those it reads not for an echo time: ask for them now,
    // so they arrive while the other cells run. (A hint only: no result
    // depends on it.)
    {
        const int32_t next = record.delayLeft.writeIndex + frames;
        const int32_t nextRead = next - static_cast<int32_t>(record.currentDelay) - 2;
        for (int32_t k = 0; k < kMaxCallFrames + 16; k += 16) {
            const int32_t slot = (next + k) & record.delayLeft.mask;
            const int32_t readSlot = (nextRead + k) & record.delayLeft.mask;
            __builtin_prefetch(record.delayLeft.buffer.data() + slot, 1);
            __builtin_prefetch(record.delayRight.buffer.data() + slot, 1);
            __builtin_prefetch(record.delayLeft.buffer.data() + readSlot, 0);
            __builtin_prefetch(record.delayRight.buffer.data() + readSlot, 0);
        }
    }
    // A line that is not yet full after a reset reads its unwritten slots as
    // silence. Once it holds more than the farthest any voicing reads back
    // (Split half a delay beyond it, Glitch three quarters of one or its
    // held offset, Vibrato 320 samples), no read of the call can reach an
    // unwritten slot, and the working copies without the check read the same.
    const float longest = std::max(record.currentDelay, context.targetDelay);
    const float reach = 1.75f * longest + record.glitchOffset + 330.0f;
    if (record.delayLeft.full() || reach < static_cast<float>(record.delayLeft.dirty)) {
        if constexpr (StereoPairs)
            runPairFrame<Voicing, DelayTap>(record, context, left, right, ramp, frames);
        else
            runScalarFrame<Voicing, DelayTap>(record, context, left, right, ramp, frames);
    } else {
        if constexpr (StereoPairs)
            runPairFrame<Voicing, FillingTap>(record, context, left, right, ramp, frames);
        else
            runScalarFrame<Voicing, FillingTap>(record, context, left, right, ramp, frames);
    }
    record.delayLeft.noteWritten(frames);
    record.delayRight.noteWritten(frames);
    Voicing::endCall(record, frames);
}

}  // namespace vok
