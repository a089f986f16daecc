/*
 * Wraps an Instance's parameter reads and chunk opcodes in plain values, so that a check can take
 * a snapshot, let something happen and compare afterwards. Range faults come back as text from the
 * same bounded formatter that the checks use for their report lines.
 */
#include "CheckSupport.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace validate {

std::vector<float> parameterValues(Instance& instance) {
    std::vector<float> values(static_cast<size_t>(instance.numParams()));
    for (int i = 0; i < instance.numParams(); ++i) values[static_cast<size_t>(i)] = instance.getParameter(i);
    return values;
}

std::string valuesOutOfRange(Instance& instance) {
    for (int i = 0; i < instance.numParams(); ++i) {
        const float value = instance.getParameter(i);
        // Written as a negated range test so that NaN, which fails both comparisons, counts as out
        // of range.
        if (!(value >= 0.0f && value <= 1.0f))
            return format("parameter %d reads %g", i, static_cast<double>(value));
    }
    return {};
}

// Compares bytes, so 0 and -0 differ; unequal lengths answer 0.
int firstDifferentValue(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size()) return 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0) return static_cast<int>(i);
    return -1;
}

std::vector<unsigned char> chunkOf(Instance& instance, int32_t index) {
    void* data = nullptr;
    const intptr_t size = instance.dispatch(effGetChunk, index, 0, &data);
    if (size <= 0 || !data) return {};
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    return std::vector<unsigned char>(bytes, bytes + size);
}

bool applyChunk(Instance& instance, std::vector<unsigned char>& chunk, int32_t index) {
    return instance.dispatch(effSetChunk, index, static_cast<intptr_t>(chunk.size()), chunk.data()) == 1;
}

std::string format(const char* pattern, ...) {
    // Longer results are cut at 511 characters.
    char text[512];
    va_list arguments;
    va_start(arguments, pattern);
    std::vsnprintf(text, sizeof text, pattern, arguments);
    va_end(arguments);
    return text;
}

}  // namespace validate
