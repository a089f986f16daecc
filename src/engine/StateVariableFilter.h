// One channel of the trapezoidal state-variable filter of the swept cell.
#pragma once

namespace vok {

struct StateVariableFilter {
    float ic1eq = 0.0f, ic2eq = 0.0f;
    float a1 = 1.0f, a2 = 0.0f, a3 = 0.0f;
    float k = 1.414f;
    float low = 0.0f, band = 0.0f, high = 0.0f;

    void clearState() { ic1eq = ic2eq = 0.0f; }
};

}  // namespace vok
