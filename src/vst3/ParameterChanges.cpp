#include "vst3/ParameterChanges.h"

namespace vok::vst3 {

void ChangeCursor::begin(IParameterChanges* changes, int32_t numSamples) {
    frames = numSamples > 0 ? numSamples : 0;
    queueCount = 0;
    const int32_t count = changes == nullptr ? 0 : changes->getParameterCount();
    for (int32_t i = 0; i < count && queueCount < kMaxQueues; ++i) {
        IParamValueQueue* queue = changes->getParameterData(i);
        if (queue == nullptr) continue;
        const int32_t q = queueCount++;
        queues[q] = queue;
        ids[q] = queue->getParameterId();
        read[q] = 0;
        readNext(q, 0);
    }
}

bool ChangeCursor::pending() const {
    for (int32_t q = 0; q < queueCount; ++q) {
        if (queues[q] != nullptr) return true;
    }
    return false;
}

int32_t ChangeCursor::nextOffset() const {
    int32_t next = frames;
    for (int32_t q = 0; q < queueCount; ++q) {
        if (queues[q] != nullptr && nextPoint[q] < next) next = nextPoint[q];
    }
    return next;
}

void ChangeCursor::readNext(int32_t q, int32_t reached) {
    IParamValueQueue* queue = queues[q];
    const int32_t last = frames > 0 ? frames - 1 : 0;
    while (read[q] < queue->getPointCount()) {
        int32_t offset = 0;
        double value = 0.0;
        if (queue->getPoint(read[q]++, offset, value) != kResultOk) continue;
        nextPoint[q] = offset < reached ? reached : (offset > last ? last : offset);
        nextValue[q] = value;
        return;
    }
    queues[q] = nullptr;
}

}  // namespace vok::vst3
