// Rate reduction of the lo-fi cell: holds a quantised pair every third frame.
#pragma once

namespace vok {

struct SampleHold {
    float counter = 0.0f;
    float heldLeft = 0.0f;
    float heldRight = 0.0f;

    void clear() { counter = heldLeft = heldRight = 0.0f; }
};

}  // namespace vok
