// Reverse: the echo recirculates forward; only what is heard is the delayed
// signal cut into segments of one echo time and played backwards.
#pragma once

#include <cstdint>

#include "engine/voicings/Voicing.h"

namespace vok {

struct ReverseVoicing : DefaultVoicing {
    static constexpr unsigned records = kUsesReverser;

    // Segments are at least 64 samples so the fades have room.
    static void beginCall(CellState& cell, CallContext& ctx) {
        int32_t length = static_cast<int32_t>(ctx.targetDelay);
        if (length < 65) length = 64;
        cell.reverser.setSegment(length);
    }

    // Records the unfiltered reads; the loop has already taken pair A's echo.
    template <class T, class Cell>
    static void output(Cell& cell, CallContext&, int32_t, T, T delayed, T& wet) {
        float left, right;
        cell.reverser.play(delayed[0], delayed[1], left, right);
        wet = T{left, right};
    }
};

}  // namespace vok
