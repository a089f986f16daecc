// The three voicings that are nothing but the echo frame: Clean recirculates
// each channel into itself; Ping Pong and Split cross-feed, so the echoes
// alternate between the channels, Split with the right line read 1.5 times
// further back.
#pragma once

#include <cstdint>

#include "engine/voicings/Voicing.h"

namespace vok {

struct CleanVoicing : DefaultVoicing {};

struct PingPongVoicing : DefaultVoicing {
    static constexpr bool crossFeed = true;
};

struct SplitVoicing : DefaultVoicing {
    static constexpr bool crossFeed = true;

    template <class T, class Cell>
    static T positions(Cell&, CallContext&, float P, int32_t) {
        return T{P, 1.5f * P};
    }
};

}  // namespace vok
