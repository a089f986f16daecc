// Reverse: the echo recirculates forward; only what is heard is the delayed
// signal cut into segments of one echo time and played backwards.
#pragma once

#include <cstdint>

#include "engine/Voicing.h"

namespace vok {

struct ReverseVoicing : DefaultVoicing {
    static constexpr unsigned records = kUsesReverser;
    static constexpr bool hasOutput = true;

    // Segments are at least 64 samples so the fades have room.
    static void beginCall(CellState& cell, CallContext& ctx) {
        int32_t length = static_cast<int32_t>(ctx.targetDelay);
        if (length < 65) length = 64;
        cell.reverser.setSegment(length);
    }

    // Records the unfiltered reads; the loop has already taken pair A's echo.
    template <class Cell>
    static void output(Cell& cell, CallContext&, int32_t, float, float, float J, float Dr,
                       float& wetL, float& wetR) {
        cell.reverser.play(J, Dr, wetL, wetR);
    }
};

}  // namespace vok
