/*
 * Registers the grid's parameters and supplies the default hooks that a derived grid can override.
 * The constructor's addParameter calls follow the order of GridParameter (output, effect, mode,
 * mix, then the amounts) because amountFrom and blockTargets look parameters up by those indices.
 */
#include "grid/FxGrid.h"

#include <utility>
#include <vector>

namespace vok {

namespace {

ParameterInfo makePercentParameter(std::string id, std::string name, float defaultValue) {
    ParameterInfo info;
    info.id = std::move(id);
    info.name = std::move(name);
    info.unit = "%";
    info.minValue = 0.0f;
    info.maxValue = 100.0f;
    info.defaultValue = defaultValue;
    info.decimals = 0;
    return info;
}

}  // namespace

FxGrid::FxGrid(const PluginDescriptor& descriptor,
               const std::array<const char*, kCellCount>& cellNames, float mixDefault)
    : Plugin(descriptor) {
    ParameterInfo output;
    output.id = "output";
    output.name = "Output";
    output.unit = "dB";
    output.minValue = -24.0f;
    output.maxValue = 12.0f;
    output.defaultValue = 0.0f;
    output.decimals = 1;
    addParameter(output);

    addParameter(makeChoiceParameter(
        "effect", "Effect", std::vector<std::string>(cellNames.begin(), cellNames.end()), 0));
    addParameter(makeChoiceParameter("mode", "Mode", {"Single", "Link"}, 0));
    addParameter(makePercentParameter("mix", "Mix", mixDefault));

    // Ids count from 1 while cells count from 0: cell 0 gets "amt1" at index 4, cell 15 gets
    // "amt16" at index 19.
    for (int k = 0; k < kCellCount; ++k) {
        amountIds[k] = "amt" + std::to_string(k + 1);
        addParameter(makePercentParameter(amountIds[k], cellNames[k], 0.0f));
    }
}

FxGrid::~FxGrid() = default;

float FxGrid::cellTailSeconds(int32_t) { return 0.05f; }

void FxGrid::beginBlock() {}

void FxGrid::afterReset() {}

}  // namespace vok
