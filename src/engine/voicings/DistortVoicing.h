// Distort: high-passed echoes saturated to at most 0.5, then low-passed.
#pragma once

#include "engine/dsp/RationalTanh.h"
#include "engine/voicings/Voicing.h"

namespace vok {

struct DistortVoicing : DefaultVoicing {
    static constexpr unsigned records = kUsesFilterB;

    template <class T, class Cell>
    static T wet(Cell&, StereoFilters<T>& filters, CallContext&, T delayed) {
        return filters.b.step(0.5f * rationalTanh(3.0f * filters.a.step(delayed)));
    }
};

}  // namespace vok
