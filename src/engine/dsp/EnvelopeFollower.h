// Attack/release level follower that drives the ducking cell.
#pragma once

#include "engine/lanes/FlushTiny.h"

namespace vok {

struct EnvelopeFollower {
    float attack = 0.01f;
    float release = 0.001f;
    float envelope = 0.0f;

    // Rises with the attack coefficient, falls with the release one.
    float follow(float level) {
        const float c = level > envelope ? attack : release;
        envelope = flushTiny(envelope + c * (level - envelope));
        return envelope;
    }
};

}  // namespace vok
