// Attack/release level follower that drives the ducking cell.
#pragma once

namespace vok {

struct EnvelopeFollower {
    float attack = 0.01f;
    float release = 0.001f;
    float envelope = 0.0f;
};

}  // namespace vok
