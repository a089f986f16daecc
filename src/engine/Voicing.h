// The stages of the echo frame that a voicing may replace. A voicing is a
// struct deriving from DefaultVoicing that redefines only the static stages
// it changes; the frame (EchoFrame.h) is a template over the voicing, so the
// per-frame path has no virtual calls and no switch. The per-frame stages are
// templates over the cell: the frame runs them on its working copies
// (FrameState.h), which carry the same field names as CellState.
//
// Frame order: glide -> read -> wet -> feedback (limit) -> write -> output -> mix.
#pragma once

#include <cstdint>

#include "engine/CellState.h"
#include "engine/FrameState.h"
#include "engine/StereoPair.h"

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

// Pair A, pair B and the swept filter as stereo pairs (those a voicing does
// not use are never stored back).
struct StereoFilters {
    BiquadPair a, b;
    SweepPair sweep;
};

// Reads both lines where a voicing's positions say.
template <class Cell>
void readAt(Cell& cell, Pair at, float& J, float& Dr) {
    J = cell.delayLeft.read(at[0]);
    Dr = cell.delayRight.read(at[1]);
}

struct DefaultVoicing {
    // Ping Pong and Split feed the mono input and the right line's feedback
    // into the left line, and only the left line's feedback into the right.
    static constexpr bool crossFeed = false;

    // The records the stages use beyond the lines, pair A and the scalars.
    static constexpr unsigned records = 0;

    // The stereo-pair frame (StereoPair.h) runs wetPair instead of wet, and
    // calls output only when this is set.
    static constexpr bool hasOutput = false;
    // When set, the output stage is prepareFrame (what depends on the frame
    // and the cell's input only, computed before the call's other stages by
    // the stereo-pair frame) followed by outputPrepared.
    static constexpr bool framePrepared = false;
    template <class Cell>
    static Pair prepareFrame(Cell&, CallContext&, int32_t /*frame*/, float /*inL*/, float /*inR*/) {
        return splat(0.0f);
    }
    static Pair outputPrepared(Pair wet, Pair /*prepared*/) { return wet; }

    // Once per call, before the first frame.
    static void beginCall(CellState&, CallContext&) {}

    // Whether positions() changes from frame to frame (or keeps a state of its
    // own) at an unchanging delay; when not, the stereo-pair frame asks for
    // the positions once per call while the delay stands still.
    static constexpr bool positionsMove = false;

    // Step 3: where the two lines are read for the glided delay P at frame
    // i (left, right), and the two delayed samples read there.
    template <class Cell>
    static Pair positions(Cell&, CallContext&, float P, int32_t /*frame*/) {
        return splat(P);
    }
    template <class Cell>
    static void read(Cell& cell, CallContext&, float P, int32_t /*frame*/, float& J, float& Dr) {
        J = cell.delayLeft.read(P);
        Dr = cell.delayRight.read(P);
    }

    // Step 4: the wet pair from the delayed samples.
    template <class Cell>
    static void wet(Cell& cell, CallContext&, float J, float Dr, float& wetL, float& wetR) {
        wetL = cell.filterALeft.step(J);
        wetR = cell.filterARight.step(Dr);
    }
    template <class Cell>
    static Pair wetPair(Cell&, StereoFilters& filters, CallContext&, Pair delayed) {
        return filters.a.step(delayed);
    }

    // Step 7, after the write stage: reshapes only what is heard.
    template <class Cell>
    static void output(Cell&, CallContext&, int32_t /*frame*/, float /*inL*/, float /*inR*/,
                       float /*J*/, float /*Dr*/, float& /*wetL*/, float& /*wetR*/) {}

    // Once per call, after the last frame, with the number of frames processed
    // (for bookkeeping of what the voicing's own buffers have written).
    static void endCall(CellState&, int32_t /*frames*/) {}
};

}  // namespace vok
