// The name of a test instantiated for factory program `info.param`: its number and its name,
// with every character a test name cannot hold as '_'.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>

#include "presets/FactoryBank.h"

namespace vok::test {

inline std::string programTestName(const ::testing::TestParamInfo<int32_t>& info) {
    std::string name = std::to_string(info.param) + "_";
    for (const char c : std::string(makeFactoryBank().at(static_cast<size_t>(info.param)).name)) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

}  // namespace vok::test
