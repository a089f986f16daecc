/*
 * Maps parameter values between the host's 0..1 range and plain units, and turns plain values into
 * text and back. normalizedToPlain and plainToNormalized each pick a law from the descriptor's
 * kind, then from its logarithmic flag and skew, so a change to one law needs the matching change
 * in the other. formatValue and parseValueText work on plain values only, and typed text reaches
 * the normalized range through plainToNormalized. No state is kept here: results depend on the
 * descriptor and the arguments.
 */
#include "framework/Parameter.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "framework/CLocaleText.h"

namespace vok {

namespace {

// Limits v to lo..hi in the order that keeps -0.0 inside the range.
float limit(float v, float lo, float hi) { return v > hi ? hi : (v < lo ? lo : v); }

int32_t choiceCount(const ParameterInfo& info) { return static_cast<int32_t>(info.choices.size()); }

// The law divides by minValue and takes a logarithm of the ratio, so both bounds must be positive;
// otherwise the flag is ignored and the skew law applies.
bool usesLogLaw(const ParameterInfo& info) {
    return info.logarithmic && info.minValue > 0.0f && info.maxValue > 0.0f;
}

// A value that prints as zero ("-0.0", "-0") shows no sign; "-0.5" keeps it.
void dropNegativeZeroSign(char* text) {
    if (text[0] != '-') return;
    for (const char* c = text + 1; *c != '\0'; ++c) {
        if (*c != '0' && *c != '.') return;
    }
    // The length still counts the sign, so the move takes the terminator along: for "-0.0" four
    // bytes move, "0.0" and its null.
    std::memmove(text, text + 1, std::strlen(text));
}

}  // namespace

float normalizedToPlain(const ParameterInfo& info, float n) {
    n = clampUnit(n);
    switch (info.kind) {
        case ParameterKind::Integer:
            // Half away from zero like lroundf, without its overflow for wide
            // ranges; adding +0 turns a rounded -0 into the integer 0.
            return std::round(info.minValue + n * (info.maxValue - info.minValue)) + 0.0f;
        case ParameterKind::Choice: {
            const int32_t count = choiceCount(info);
            if (count < 2) return 0.0f;
            // Halves round away from zero: with four choices, n = 0.5 gives 1.5 and so index 2.
            long k = std::lround(n * static_cast<float>(count - 1));
            if (k < 0) k = 0;
            if (k > count - 1) k = count - 1;
            return static_cast<float>(k);
        }
        case ParameterKind::Toggle:
            return n >= 0.5f ? 1.0f : 0.0f;
        case ParameterKind::Continuous:
            break;
    }
    // Equal steps of n multiply the value by equal factors: from 20 to 20000, n = 0.5 gives 20 *
    // sqrt(1000), about 632.
    if (usesLogLaw(info)) return info.minValue * std::pow(info.maxValue / info.minValue, n);
    if (info.skew == 1.0f) return std::fma(n, info.maxValue - info.minValue, info.minValue);
    // A skew below 1 gives the low end more travel: for 0..100 with skew 0.5, n = 0.5 becomes 0.25
    // and the result is 25.
    return info.minValue + (info.maxValue - info.minValue) * std::pow(n, 1.0f / info.skew);
}

float plainToNormalized(const ParameterInfo& info, float x) {
    switch (info.kind) {
        case ParameterKind::Choice: {
            const int32_t count = choiceCount(info);
            if (count < 2) return 0.0f;
            // The index is not rounded here, so 1.5 among four choices gives 0.5;
            // normalizedToPlain does the rounding.
            return clampUnit(x / static_cast<float>(count - 1));
        }
        case ParameterKind::Toggle:
            return x >= 0.5f ? 1.0f : 0.0f;
        case ParameterKind::Integer:
        case ParameterKind::Continuous:
            break;
    }
    // Equal bounds would make the ratio below a division by zero.
    if (info.maxValue == info.minValue) return 0.0f;
    // The bounds may be given in descending order. With minValue 10 and maxValue 0, x is limited
    // to 0..10, and 10 still maps to 0 and 0 to 1.
    const float lo = info.minValue < info.maxValue ? info.minValue : info.maxValue;
    const float hi = info.minValue < info.maxValue ? info.maxValue : info.minValue;
    x = limit(x, lo, hi);
    const float r = (x - info.minValue) / (info.maxValue - info.minValue);
    // Integers take the straight ratio even when a skew or the logarithmic flag is set, as
    // normalizedToPlain does.
    if (info.kind == ParameterKind::Integer) return clampUnit(r);
    if (usesLogLaw(info)) {
        return clampUnit(std::log(x / info.minValue) / std::log(info.maxValue / info.minValue));
    }
    if (info.skew == 1.0f) return clampUnit(r);
    // Undoes the exponent 1 / skew: in the 0..100 example with skew 0.5, 25 gives r = 0.25 and
    // returns to 0.5.
    return clampUnit(std::pow(r, info.skew));
}

std::string formatValue(const ParameterInfo& info, float x) {
    char text[64] = "";
    switch (info.kind) {
        case ParameterKind::Integer:
            std::snprintf(text, sizeof text, "%ld", std::lround(x));
            break;
        case ParameterKind::Choice: {
            const int32_t count = choiceCount(info);
            // Without choices the text stays empty, and no index is formed.
            if (count == 0) break;
            // Limited before rounding, which gives the same index and keeps
            // lroundf away from values that have no long; NaN shows the first name.
            const float last = static_cast<float>(count - 1);
            const long k = std::lround(x > last ? last : (x >= 0.0f ? x : 0.0f));
            std::snprintf(text, sizeof text, "%s", info.choices[static_cast<size_t>(k)].c_str());
            break;
        }
        case ParameterKind::Toggle:
            std::snprintf(text, sizeof text, "%s", x >= 0.5f ? "On" : "Off");
            break;
        case ParameterKind::Continuous:
            printFixedC(text, sizeof text, info.decimals, static_cast<double>(x));
            dropNegativeZeroSign(text);
            break;
    }
    return text;
}

bool parseValueText(const ParameterInfo& info, const char* text, float& plain) {
    if (text == nullptr) return false;
    if (info.kind == ParameterKind::Choice) {
        for (size_t i = 0; i < info.choices.size(); ++i) {
            // The match is exact, case included, and the first of two equal names wins.
            if (std::strcmp(text, info.choices[i].c_str()) == 0) {
                plain = static_cast<float>(i);
                return true;
            }
        }
        return false;
    }
    char* end = nullptr;
    // Text after the number is ignored, so "37.5 ms" reads as 37.5. The range is not checked here;
    // plainToNormalized limits the value.
    const double number = parseNumberC(text, &end);
    // "nan" reads as a number but names no value a parameter can hold.
    if (end == text || std::isnan(number)) return false;
    plain = static_cast<float>(number);
    return true;
}

ParameterInfo makeChoiceParameter(std::string id, std::string name,
                                  std::vector<std::string> choices, int defaultIndex) {
    ParameterInfo info;
    info.kind = ParameterKind::Choice;
    info.id = std::move(id);
    info.name = std::move(name);
    info.minValue = 0.0f;
    // The size is unsigned, so subtracting 1 from an empty list would wrap to a huge maximum.
    info.maxValue = choices.empty() ? 0.0f : static_cast<float>(choices.size() - 1);
    info.defaultValue = static_cast<float>(defaultIndex);
    // Moved last, because maxValue is computed from the list's size above.
    info.choices = std::move(choices);
    return info;
}

}  // namespace vok
