// The echo frame that every cell runs, once per frame of a processing call:
// glide -> read -> wet -> feedback limit -> write -> output -> mix. The
// voicing supplies the stages it changes (Voicing.h); being a template
// argument, it costs no call and no branch per frame.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/FrameState.h"
#include "engine/dsp/FeedbackLimit.h"
#include "engine/lanes/FlushTiny.h"
#include "engine/lanes/ScalarPair.h"
#include "engine/lanes/StereoPair.h"
#include "engine/voicings/CellState.h"
#include "engine/voicings/Voicing.h"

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

// Step 1: a one-pole glide toward the target delay.
inline float glided(float current, float target) {
    return current + (target - current) * kDelayGlide;
}

// Step 3's reads: each line at its lane's position, each from its own write
// position (the lines share it).
template <class Cell>
[[gnu::always_inline]] inline ScalarPair readLines(const Cell& cell, ScalarPair at) {
    return {cell.delayLeft.read(at[0]), cell.delayRight.read(at[1])};
}
template <class Cell, class T>
[[gnu::always_inline]] inline T readLines(const Cell& cell, T at, int32_t writeIndex) {
    return readTaps(tapPair(cell.delayLeft, cell.delayRight), writeIndex, at);
}

// Step 6 without cross-feed: what a channel writes into its line. Step 8:
// the dry signal ducked by the amount with the wet signal added. For one
// frame's pair or for several frames of one channel.
template <class T, class A>
[[gnu::always_inline]] inline T lineInput(T in, A amount, T feedback) {
    return flushTiny(in * amount + feedback);
}
template <class T, class A>
[[gnu::always_inline]] inline T mixed(T in, A amount, T wet) {
    return in * (1.0f - kDryDuck * amount) + kWetLevel * wet;
}

// Step 7 of a whole call, frame by frame, on the wet pairs: after the call's
// writes, what circulates has been taken already.
template <class Voicing, class T, class Cell>
[[gnu::always_inline]] inline void outputPass(Cell& cell, CallContext& context,
                                              const float* left, const float* right,
                                              int32_t frames, const T* delayed, T* wets,
                                              const T* prepared) {
    for (int32_t i = 0; i < frames; ++i) {
        if constexpr (Voicing::framePrepared)
            wets[i] = Voicing::outputPrepared(wets[i], prepared[i]);
        else
            Voicing::output(cell, context, i, T{left[i], right[i]}, delayed[i], wets[i]);
    }
}

// Whether a call may finish in passes (finishPass): full lines that do not
// wrap during the call, and no cross-feed.
template <class Voicing, class Cell>
[[gnu::always_inline]] inline bool passesFinish(const Cell& cell, int32_t frames) {
    if constexpr (Voicing::crossFeed || !std::is_same_v<decltype(Cell::delayLeft), DelayTap>)
        return false;
    else
        return cell.delayLeft.writeIndex + frames - 1 <= cell.delayLeft.mask;
}

// Steps 6 to 8 of frame i, with the limited feedback of step 5 and what the
// voicing prepared for the frame (framePrepared).
template <class Voicing, class T, class Cell>
[[gnu::always_inline]] inline void finishFrame(Cell& cell, CallContext& context,
                                               float* __restrict left, float* __restrict right,
                                               const float* __restrict ramp, int32_t i, T delayed,
                                               T wet, T fb, T prepared) {
    const T in{left[i], right[i]};
    const float a = ramp[i];
    if constexpr (Voicing::crossFeed) {
        cell.delayLeft.write(flushTiny(0.5f * (in[0] * a + in[1] * a) + fb[1]));
        cell.delayRight.write(flushTiny(fb[0]));
    } else {
        const T x = lineInput(in, a, fb);
        cell.delayLeft.write(x[0]);
        cell.delayRight.write(x[1]);
    }
    // After the write: what circulates has been taken already.
    if constexpr (Voicing::framePrepared)
        wet = Voicing::outputPrepared(wet, prepared);
    else
        Voicing::output(cell, context, i, in, delayed, wet);
    const T out = mixed(in, a, wet);
    left[i] = out[0];
    right[i] = out[1];
}

// A glide whose step no longer changes the delay stays where it is for the
// whole call (same operands, same result), so the call need not glide.
template <class Cell>
[[gnu::always_inline]] inline bool glideSettled(const Cell& cell, const CallContext& context) {
    return glided(cell.currentDelay, context.targetDelay) == cell.currentDelay;
}

// Whether reads at `at` for frame i stay clear of the slots that the call's
// writes reach: a read at delay d touches the slots d - 1 and d behind the
// write position (rounded up, give or take the rounding of the position), and
// the call writes the `frames` slots from the first on; delays within
// i + 2 .. size - 72 stay clear of them.
template <class T, class Cell>
[[gnu::always_inline]] inline bool clearOfWrites(const Cell& cell, T at, int32_t i) {
    const float nearest = static_cast<float>(i + 2);
    const float farthest = static_cast<float>(cell.delayLeft.mask + 1 - 72);
    return at[0] > nearest && at[1] > nearest && at[0] < farthest && at[1] < farthest;
}

// readSteady into an array of frame pairs.
template <class T>
[[gnu::always_inline]] inline bool readSteadyPairs(T* delayed, const float* left,
                                                   const float* right, int32_t mask, int32_t first,
                                                   T at, int32_t frames) {
    static_assert(sizeof(T) == 2 * sizeof(float), "a frame pair is two floats");
    return readSteady(left, right, mask, first, at[0], at[1], frames,
                      reinterpret_cast<float*>(delayed));
}

// The reads of a whole call at positions that stand still, each line in one
// run (readSteady), when the call's writes cannot reach them and the lines
// are full; false when some read must be made frame by frame.
template <class T, class Cell>
[[gnu::always_inline]] inline bool readCallSteady(const Cell& cell, T at, int32_t frames,
                                                  T* delayed) {
    if constexpr (std::is_same_v<decltype(Cell::delayLeft), DelayTap>) {
        if (!clearOfWrites(cell, at, frames - 1)) return false;
        return readSteadyPairs(delayed, cell.delayLeft.buffer, cell.delayRight.buffer,
                               cell.delayLeft.mask, cell.delayLeft.writeIndex, at, frames);
    } else {
        return false;
    }
}

// The feedback knee over a call's pairs, two frames at a time (an odd count
// is completed by a silent pair at sent[frames]), for a call where some lane
// reaches it.
template <class T>
[[gnu::always_inline]] inline void limitFeedbackPass(T* sent, int32_t frames) {
    using Quad = typename TwoFrames<T>::type;
    static_assert(sizeof(Quad) == 2 * sizeof(T), "two frames' pairs");
    for (int32_t i = 0; i < frames; i += 2) {
        Quad q;
        std::memcpy(&q, &sent[i], sizeof q);
        q = feedbackKnee(q);
        std::memcpy(&sent[i], &q, sizeof q);
    }
}

// A lane type may take finishPass's writes and mix four frames at a time and
// return how many frames it did (neon/NeonPasses.h); here the frame loops do them
// all, which the compiler vectorises where it can.
template <class T>
[[gnu::always_inline]] inline int32_t writeFours(const T*, float*, float*, const float*,
                                                 const float*, const float*, int32_t) {
    return 0;
}
template <class T>
[[gnu::always_inline]] inline int32_t mixFours(const T*, float*, float*, const float*, int32_t) {
    return 0;
}

// Steps 6 to 8 of a whole call whose wet pairs and limited feedback are known
// (wets, sent), in passes over the call that the processor runs several
// frames at a time: the writes, the output stage, the mix. The operations are
// finishFrame's, frame by frame; only their order across frames changes,
// which nothing reads in between (the call's reads are done, the voicing's
// output stage does not read the lines). False, doing nothing, where
// passesFinish does not hold.
template <class Voicing, class T, class Cell>
[[gnu::always_inline]] inline bool finishPass(Cell& cell, CallContext& context,
                                              float* __restrict left, float* __restrict right,
                                              const float* __restrict ramp, int32_t frames,
                                              const T* delayed, T* wets, const T* sent,
                                              const T* prepared) {
    if (!passesFinish<Voicing>(cell, frames)) return false;
    const int32_t first = cell.delayLeft.writeIndex;
    float* __restrict lineLeft = cell.delayLeft.buffer + first;
    float* __restrict lineRight = cell.delayRight.buffer + first;
    const float* fb = reinterpret_cast<const float*>(sent);
    for (int32_t i = writeFours(sent, lineLeft, lineRight, left, right, ramp, frames); i < frames;
         ++i) {
        lineLeft[i] = lineInput(left[i], ramp[i], fb[2 * i]);
        lineRight[i] = lineInput(right[i], ramp[i], fb[2 * i + 1]);
    }
    cell.delayLeft.writeIndex = (first + frames) & cell.delayLeft.mask;
    cell.delayRight.writeIndex = cell.delayLeft.writeIndex;
    outputPass<Voicing>(cell, context, left, right, frames, delayed, wets, prepared);
    const float* wet = reinterpret_cast<const float*>(wets);
    for (int32_t i = mixFours(wets, left, right, ramp, frames); i < frames; ++i) {
        left[i] = mixed(left[i], ramp[i], wet[2 * i]);
        right[i] = mixed(right[i], ramp[i], wet[2 * i + 1]);
    }
    return true;
}

// The frame on ScalarPair, one frame after the other; when the delay and the
// read positions stand still and the reads are clear of the call's writes,
// the reads come first, in one run per line.
struct ScalarFrame {
    using T = ScalarPair;

    template <class Voicing, class Cell>
    [[gnu::always_inline]] static void run(Cell& cell, StereoFilters<T>& filters,
                                           CallContext& context, float* __restrict left,
                                           float* __restrict right, const float* __restrict ramp,
                                           int32_t frames) {
        const bool settled = glideSettled(cell, context);
        T steadyReads[kMaxCallFrames];
        const bool steady =
            settled && !Voicing::positionsMove &&
            readCallSteady(cell,
                           Voicing::template positions<T>(cell, context, cell.currentDelay, 0),
                           frames, steadyReads);
        for (int32_t i = 0; i < frames; ++i) {
            T delayed;
            if (steady) {
                delayed = steadyReads[i];
            } else {
                if (!settled) cell.currentDelay = glided(cell.currentDelay, context.targetDelay);
                delayed = readLines(
                    cell, Voicing::template positions<T>(cell, context, cell.currentDelay, i));
            }
            const T wet = Voicing::wet(cell, filters, context, delayed);
            T prepared{0.0f, 0.0f};
            if constexpr (Voicing::framePrepared)
                prepared = Voicing::prepareFrame(cell, context, i, T{left[i], right[i]});
            finishFrame<Voicing>(cell, context, left, right, ramp, i, delayed, wet,
                                 feedbackLimit(wet * context.feedback), prepared);
        }
    }
};

// The same frame on a vector pair type (Pair, or the NEON lanes of the 32-bit
// ARM build). The glide and the read positions depend on no sample, so they
// are computed for the whole call first. When no frame of the call reads a
// slot that an earlier frame of the call writes, the reads do not depend on
// the writes, and neither does the wet stage: reads, wet stage and the rest
// of the frame then run in passes of their own over the call, which lets the
// processor overlap many frames. Otherwise each frame runs in turn.
template <class P>
struct PairFrameOf {
    using T = P;

    template <class Voicing, class Cell>
    [[gnu::always_inline]] static void run(Cell& cell, StereoFilters<T>& filters,
                                           CallContext& context, float* __restrict left,
                                           float* __restrict right, const float* __restrict ramp,
                                           int32_t frames) {
        const bool settled = glideSettled(cell, context);
        const bool still = settled && !Voicing::positionsMove;
        // The read positions: p for the whole call when they stand still,
        // else at[i] frame by frame.
        T at[kMaxCallFrames];
        T prepared[kMaxCallFrames];
        bool separable = true;
        T p{0.0f, 0.0f};
        if (still) {
            // One position for the whole call: the last frame's bound is the
            // tightest.
            p = Voicing::template positions<T>(cell, context, cell.currentDelay, 0);
            separable = clearOfWrites(cell, p, frames - 1);
        } else {
            for (int32_t i = 0; i < frames; ++i) {
                if (!settled) cell.currentDelay = glided(cell.currentDelay, context.targetDelay);
                at[i] = Voicing::template positions<T>(cell, context, cell.currentDelay, i);
                separable = separable && clearOfWrites(cell, at[i], i);
            }
        }
        if constexpr (Voicing::framePrepared) {
            for (int32_t i = 0; i < frames; ++i)
                prepared[i] = Voicing::prepareFrame(cell, context, i, T{left[i], right[i]});
        }

        if (separable) {
            T delayed[kMaxCallFrames];
            T wets[kMaxCallFrames];
            // The limiter takes two frames at a time; an odd last frame is
            // completed by a silent one.
            T sent[kMaxCallFrames];
            const int32_t first = cell.delayLeft.writeIndex;
            if (!(still && readCallSteady(cell, p, frames, delayed))) {
                for (int32_t i = 0; i < frames; ++i)
                    delayed[i] =
                        readLines(cell, still ? p : at[i], (first + i) & cell.delayLeft.mask);
            }
            // A call whose every lane lies below the knee passes unchanged, as
            // the knee would leave it (a NaN is not below and takes the knee).
            auto below = allLanes(T{});
            for (int32_t i = 0; i < frames; ++i) {
                wets[i] = Voicing::wet(cell, filters, context, delayed[i]);
                sent[i] = wets[i] * context.feedback;
                below = below & lanesBelow(absOf(sent[i]), 0.5f);
            }
            if (frames % 2 != 0) sent[frames] = T{0.0f, 0.0f};
            if (!allSet(below)) limitFeedbackPass(sent, frames);
            if (!finishPass<Voicing>(cell, context, left, right, ramp, frames, delayed, wets, sent,
                                     prepared)) {
                for (int32_t i = 0; i < frames; ++i)
                    finishFrame<Voicing>(cell, context, left, right, ramp, i, delayed[i], wets[i],
                                         sent[i], prepared[i]);
            }
        } else {
            for (int32_t i = 0; i < frames; ++i) {
                const T delayed = readLines(cell, still ? p : at[i], cell.delayLeft.writeIndex);
                const T wet = Voicing::wet(cell, filters, context, delayed);
                finishFrame<Voicing>(cell, context, left, right, ramp, i, delayed, wet,
                                     feedbackLimit(wet * context.feedback), prepared[i]);
            }
        }
    }
};

// One call of a frame on the cell's working copies (FrameState.h), which are
// written back after the last frame; the context is copied too, as the lo-fi
// cell changes its feedback from frame to frame.
template <class Frame, class Voicing, class Tap>
void runCall(CellState& record, CallContext& callContext, float* left, float* right,
             const float* ramp, int32_t frames) {
    Voicing::beginCall(record, callContext);
    CallContext context = callContext;
    FrameState<Voicing::records, Tap> cell(record);
    StereoFilters<typename Frame::T> filters(cell);
    Frame::template run<Voicing>(cell, filters, context, left, right, ramp, frames);
    filters.keepIn(cell);
    cell.storeTo(record);
}

using PairFrame = PairFrameOf<Pair>;

// The stereo-pair frame where the processor has two-lane arithmetic; both
// give the same samples (the tests run both on every target).
using DefaultFrame = std::conditional_t<kStereoPairFrame, PairFrame, ScalarFrame>;

template <class Voicing, class Frame = DefaultFrame>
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
    if (record.delayLeft.full() || reach < static_cast<float>(record.delayLeft.dirty))
        runCall<Frame, Voicing, DelayTap>(record, context, left, right, ramp, frames);
    else
        runCall<Frame, Voicing, FillingTap>(record, context, left, right, ramp, frames);
    record.delayLeft.noteWritten(frames);
    record.delayRight.noteWritten(frames);
    Voicing::endCall(record, frames);
}

}  // namespace vok
