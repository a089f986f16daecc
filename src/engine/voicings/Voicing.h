// The stages of the echo frame that a voicing may replace. A voicing is a
// struct deriving from DefaultVoicing that redefines only the static stages
// it changes; the frame (EchoFrame.h) is a template over the voicing, so the
// per-frame path has no virtual calls and no switch. The per-frame stages are
// templates over the cell: the frame runs them on its working copies
// (FrameState.h), which carry the same field names as CellState. They are
// also templates over the sample type T, the left and right channel of a
// frame: ScalarPair in the scalar frame, Pair in the stereo-pair frame
// (runEchoFrame chooses per target). Each stage is written once; both frames
// run the same operations in the same order.
//
// Frame order: glide -> read -> wet -> feedback (limit) -> write -> output -> mix.
#pragma once

#include <cstdint>

#include "engine/dsp/Biquad.h"
#include "engine/dsp/StateVariableFilter.h"
#include "engine/lanes/ScalarPair.h"
#include "engine/lanes/StereoPair.h"
#include "engine/voicings/CellState.h"

namespace vok {

// Values of one processCell call that stages may read.
struct CallContext {
    float targetDelay;        // D*, read once per call
    float feedback;           // fb; the lo-fi cell raises it frame by frame
    float sampleRate;
    double beatsPerSample;
    double blockBeatPosition;  // beat position of frame 0 of this call
    uint32_t* randomState;     // the engine's generator (glitch draws)
};

// Pair A, pair B and the swept filter with both channels as the lanes of T,
// for the call (those a voicing does not use are never stored back).
template <class T>
struct StereoFilters {
    BiquadLanes<T> a, b;
    StateVariableLanes<T> sweep;

    template <class Cell>
    [[gnu::always_inline]] explicit StereoFilters(const Cell& cell)
        : a(biquadLanes<T>(cell.filterALeft, cell.filterARight)),
          b(biquadLanes<T>(cell.filterBLeft, cell.filterBRight)),
          sweep(stateVariableLanes<T>(cell.sweepLeft, cell.sweepRight)) {}

    template <class Cell>
    [[gnu::always_inline]] void keepIn(Cell& cell) const {
        keepStates(a, cell.filterALeft, cell.filterARight);
        keepStates(b, cell.filterBLeft, cell.filterBRight);
        keepRunning(sweep, cell.sweepLeft, cell.sweepRight);
    }
};

struct DefaultVoicing {
    // Ping Pong and Split feed the mono input and the right line's feedback
    // into the left line, and only the left line's feedback into the right.
    static constexpr bool crossFeed = false;

    // The records the stages use beyond the lines, pair A and the scalars.
    static constexpr unsigned records = 0;

    // When set, the output stage is prepareFrame (what depends on the frame
    // and the cell's input only, computed before the call's other stages by
    // the stereo-pair frame) followed by outputPrepared.
    static constexpr bool framePrepared = false;
    template <class T, class Cell>
    static T prepareFrame(Cell&, CallContext&, int32_t /*frame*/, T /*in*/) {
        return T{0.0f, 0.0f};
    }
    template <class T>
    static T outputPrepared(T wet, T /*prepared*/) {
        return wet;
    }

    // Once per call, before the first frame.
    static void beginCall(CellState&, CallContext&) {}

    // Whether positions() changes from frame to frame (or keeps a state of its
    // own) at an unchanging delay; when not, the stereo-pair frame asks for
    // the positions once per call while the delay stands still.
    static constexpr bool positionsMove = false;

    // Step 3: where the two lines are read for the glided delay P at frame
    // i (left, right).
    template <class T, class Cell>
    static T positions(Cell&, CallContext&, float P, int32_t /*frame*/) {
        return T{P, P};
    }

    // Step 4: the wet pair from the delayed samples.
    template <class T, class Cell>
    static T wet(Cell&, StereoFilters<T>& filters, CallContext&, T delayed) {
        return filters.a.step(delayed);
    }

    // Step 7, after the write stage: reshapes only what is heard.
    template <class T, class Cell>
    static void output(Cell&, CallContext&, int32_t /*frame*/, T /*in*/, T /*delayed*/,
                       T& /*wet*/) {}

    // Once per call, after the last frame, with the number of frames processed
    // (for bookkeeping of what the voicing's own buffers have written).
    static void endCall(CellState&, int32_t /*frames*/) {}
};

}  // namespace vok
