// The built-in bank of named programs that ships with the plug-in.
#pragma once

#include <array>
#include <vector>

namespace vok {

constexpr int kFactoryValueCount = 22;

struct FactoryProgram {
    const char* name;
    // Plain values in parameter order: output, effect, mode, mix, the 16
    // amounts, speed, feedback.
    std::array<float, kFactoryValueCount> values;
};

std::vector<FactoryProgram> makeFactoryBank();

}  // namespace vok
