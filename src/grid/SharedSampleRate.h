// The process-wide sample rate: written by every instance's prepare, read by
// a new instance for the tail size it announces. Each instance computes its
// audio with the rate of its own last prepare (FxGrid::sampleRate), so two
// instances at different rates never size or time each other's buffers.
#pragma once

#include <atomic>

namespace vok {

inline std::atomic<float>& sharedSampleRate() {
    static std::atomic<float> rate{44100.0f};
    return rate;
}

}  // namespace vok
