// Dark: a band-limited echo, low-passed by pair A, then high-passed by pair B.
#pragma once

#include "engine/voicings/Voicing.h"

namespace vok {

struct DarkVoicing : DefaultVoicing {
    static constexpr unsigned records = kUsesFilterB;

    template <class T, class Cell>
    static T wet(Cell&, StereoFilters<T>& filters, CallContext&, T delayed) {
        return filters.b.step(filters.a.step(delayed));
    }
};

}  // namespace vok
