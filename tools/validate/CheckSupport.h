// Small pieces that several checks share: parameter snapshots, state chunks and
// text formatting.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

#include "Host.h"

namespace validate {

std::vector<float> parameterValues(Instance& instance);

// Empty when every parameter reads a value within 0..1, else the first offender.
std::string valuesOutOfRange(Instance& instance);

// Index of the first parameter whose value differs bit for bit, or -1.
int firstDifferentValue(const std::vector<float>& a, const std::vector<float>& b);

// A copy of the chunk effGetChunk hands out (empty when there is none).
std::vector<unsigned char> chunkOf(Instance& instance, int32_t index = 0);
// effSetChunk with the bytes; true when the plug-in accepted them.
bool applyChunk(Instance& instance, std::vector<unsigned char>& chunk, int32_t index = 0);

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

}  // namespace validate
