// The stages of the echo frame that a voicing may replace. A voicing is a
// struct deriving from DefaultVoicing that redefines only the static stages
// it changes; the frame (EchoFrame.h) is a template over the voicing, so the
// per-frame path has no virtual calls and no switch.
//
// Frame order: glide -> read -> wet -> feedback (limit) -> write -> output -> mix.
#pragma once

#include <cstdint>

#include "engine/CellState.h"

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

struct DefaultVoicing {
    // Ping Pong and Split feed the mono input and the right line's feedback
    // into the left line, and only the left line's feedback into the right.
    static constexpr bool crossFeed = false;

    // Once per call, before the first frame.
    static void beginCall(CellState&, CallContext&) {}

    // Step 3: the two delayed samples at the glided delay P for frame i.
    static void read(CellState& cell, CallContext&, float P, int32_t /*frame*/, float& J, float& Dr) {
        J = cell.delayLeft.read(P);
        Dr = cell.delayRight.read(P);
    }

    // Step 4: the wet pair from the delayed samples.
    static void wet(CellState& cell, CallContext&, float J, float Dr, float& wetL, float& wetR) {
        wetL = cell.filterALeft.step(J);
        wetR = cell.filterARight.step(Dr);
    }

    // Step 7, after the write stage: reshapes only what is heard.
    static void output(CellState&, CallContext&, int32_t /*frame*/, float /*inL*/, float /*inR*/,
                       float /*J*/, float /*Dr*/, float& /*wetL*/, float& /*wetR*/) {}

    // Once per call, after the last frame, with the number of frames processed
    // (for bookkeeping of what the voicing's own buffers have written).
    static void endCall(CellState&, int32_t /*frames*/) {}
};

}  // namespace vok
