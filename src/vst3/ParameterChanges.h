// The block's incoming parameter changes taken in the order of their offsets, straight from
// the host's queues: one read position per queue, nothing copied or allocated.
#pragma once

#include <cstdint>

#include "vst3/vst3.h"

namespace vok::vst3 {

class ChangeCursor {
public:
    // More queues than parameters would be a host's fault; those past the limit are ignored.
    static constexpr int32_t kMaxQueues = 128;

    // Starts on one block's changes, which may be null. Points before 0 or out of order count
    // at the offset reached; points at or past `numSamples` count at its last frame (at 0 for
    // a block of no frames, which only carries changes).
    void begin(IParameterChanges* changes, int32_t numSamples);

    // Whether any point is left to take, and the offset of the next one (`numSamples` when
    // none is left).
    bool pending() const;
    int32_t nextOffset() const;

    // Hands every point at `offset` to apply(id, value) in queue order, moving past them.
    template <typename Apply>
    void take(int32_t offset, Apply apply) {
        for (int32_t q = 0; q < queueCount; ++q) {
            while (queues[q] != nullptr && nextPoint[q] <= offset) {
                apply(ids[q], nextValue[q]);
                readNext(q, offset);
            }
        }
    }

private:
    // Loads the next point of queue `q`, not before `reached`; drops the queue at its end.
    void readNext(int32_t q, int32_t reached);

    IParamValueQueue* queues[kMaxQueues] = {};
    ParamID ids[kMaxQueues] = {};
    int32_t read[kMaxQueues] = {};
    int32_t nextPoint[kMaxQueues] = {};
    double nextValue[kMaxQueues] = {};
    int32_t queueCount = 0;
    int32_t frames = 0;
};

}  // namespace vok::vst3
