// A named set of plain parameter values that the host selects by number.
#pragma once

#include <string>
#include <vector>

namespace vok {

struct Program {
    std::string name;
    std::vector<float> values;
};

}  // namespace vok
