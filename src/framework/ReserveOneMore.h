// Growth step for the lists the constructors fill: room for one more element
// is made before anything is appended, so an allocation that fails leaves the
// lists (and whatever the caller hands over) exactly as they were.
#pragma once

#include <vector>

namespace vok {

template <typename T>
void reserveOneMore(std::vector<T>& list) {
    if (list.size() < list.capacity()) return;
    list.reserve(list.empty() ? 8 : list.size() * 2);
}

}  // namespace vok
