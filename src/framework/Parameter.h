// One parameter's descriptor and the laws between its normalized (host) and
// plain (dB, percent, choice index) values, its display text and typed entry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vok {

enum class ParameterKind : int32_t {
    Continuous = 0,
    Integer = 1,
    Toggle = 2,
    Choice = 3,
};

struct ParameterInfo {
    ParameterKind kind = ParameterKind::Continuous;
    std::string id;
    std::string name;
    std::string unit;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float defaultValue = 0.0f;
    float skew = 1.0f;
    bool logarithmic = false;
    int32_t decimals = 2;
    bool automatable = true;
    std::vector<std::string> choices;
};

// Clamp exactly as written: v > 1 gives 1, else v < 0 gives 0, else v (keeps -0.0).
inline float clampUnit(float v) { return v > 1.0f ? 1.0f : (v < 0.0f ? 0.0f : v); }

float normalizedToPlain(const ParameterInfo& info, float n);
float plainToNormalized(const ParameterInfo& info, float x);
std::string formatValue(const ParameterInfo& info, float x);

// Parses typed text into a plain value; false when the text names no value
// (no matching choice, no number, or NaN).
bool parseValueText(const ParameterInfo& info, const char* text, float& plain);

ParameterInfo makeChoiceParameter(std::string id, std::string name,
                                  std::vector<std::string> choices, int defaultIndex);

}  // namespace vok
