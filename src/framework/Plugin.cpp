/*
 * Keeps each parameter's normalized value in an atomic cell and routes changes to the effect. The
 * setters check the index and end in storeNormalized, which stores the value and then calls
 * parameterChanged with its plain form. Plain values and display text are derived from the cell on
 * request through the laws of Parameter.cpp, so the normalized number is the only one stored.
 * resume prepares the effect when needed and then resets it.
 */
#include "framework/Plugin.h"

#include <cmath>
#include <memory>

#include "framework/ReserveOneMore.h"

namespace vok {

Plugin::Plugin(const PluginDescriptor& descriptor) : descriptor(descriptor) {}

Plugin::~Plugin() {
    // The lists themselves go with the members, last declared first:
    // chunkBuffer, programs, parameterValues, parameters.
    for (std::atomic<float>* cell : parameterValues) delete cell;
}

void Plugin::prepare(double, int32_t) {}
void Plugin::reset() {}
void Plugin::parameterChanged(int32_t, float) {}
void Plugin::writeExtraState(std::vector<uint8_t>&) {}
void Plugin::readExtraState(const uint8_t*, uint32_t) {}
// False means the effect has no text of its own, and parameterDisplay falls back to formatValue.
bool Plugin::formatParameterDisplay(int32_t, std::string&, float) { return false; }

int32_t Plugin::addParameter(const ParameterInfo& info) {
    reserveOneMore(parameters);
    reserveOneMore(parameterValues);
    float initial = plainToNormalized(info, info.defaultValue);
    if (std::isnan(initial)) initial = 0.0f;  // a NaN default must not enter the cell either
    // Copying the descriptor in the next step can throw; until release the unique_ptr frees the
    // cell, afterwards the destructor does.
    std::unique_ptr<std::atomic<float>> cell(new std::atomic<float>(initial));
    parameters.push_back(info);
    parameterValues.push_back(cell.release());
    return parameterCount() - 1;
}

// An index outside the list reads as 0. Relaxed order is enough for the single value but orders no
// other memory around it.
float Plugin::plainValue(int32_t index) const {
    if (index < 0 || index >= parameterCount()) return 0.0f;
    return normalizedToPlain(parameters[index],
                             parameterValues[index]->load(std::memory_order_relaxed));
}

// Callers must have checked the index.
void Plugin::storeNormalized(int32_t index, float normalized) {
    // NaN never enters a value cell: the value stays, nobody is notified.
    if (std::isnan(normalized)) return;
    parameterValues[index]->store(normalized, std::memory_order_relaxed);
    // Runs after the store, so an override that reads the parameter back sees the new value. The
    // plain value is mapped back from the normalized one, so a plain 1.4 set on a four-way choice
    // is reported as 1.
    parameterChanged(index, normalizedToPlain(parameters[index], normalized));
}

void Plugin::setParameterNormalized(int32_t index, float normalized) {
    if (index < 0 || index >= parameterCount()) return;
    // clampUnit lets NaN through; storeNormalized drops it.
    storeNormalized(index, clampUnit(normalized));
}

float Plugin::getParameterNormalized(int32_t index) const {
    if (index < 0 || index >= parameterCount()) return 0.0f;
    return parameterValues[index]->load(std::memory_order_relaxed);
}

void Plugin::setParameterPlain(int32_t index, float plain) {
    if (index < 0 || index >= parameterCount()) return;
    // Checked before mapping: the Toggle law would turn NaN into 0.
    if (std::isnan(plain)) return;
    storeNormalized(index, clampUnit(plainToNormalized(parameters[index], plain)));
}

std::string Plugin::getParameterDisplay(int32_t index) {
    return parameterDisplay(index, plainValue(index));
}

std::string Plugin::parameterDisplay(int32_t index, float plainValue) {
    std::string text;
    if (formatParameterDisplay(index, text, plainValue)) return text;
    return formatValue(parameters[index], plainValue);
}

bool Plugin::setParameterFromText(int32_t index, const char* text) {
    float normalized = 0.0f;
    if (!normalizedFromText(index, text, normalized)) return false;
    // The index was already checked by normalizedFromText. On failure nothing is stored and the
    // effect is not notified.
    storeNormalized(index, normalized);
    return true;
}

// Leaves normalized untouched when it returns false.
bool Plugin::normalizedFromText(int32_t index, const char* text, float& normalized) const {
    if (index < 0 || index >= parameterCount() || text == nullptr) return false;
    float plain = 0.0f;
    if (!parseValueText(parameters[index], text, plain)) return false;
    normalized = clampUnit(plainToNormalized(parameters[index], plain));
    return true;
}

int32_t Plugin::tailFrames() const {
    // A tailSeconds of zero or less also selects tailSize, whatever the rate.
    if (preparedRate > 0.0f && descriptor.tailSeconds > 0)
        return tailFramesAt(preparedRate, descriptor.tailSeconds);
    return descriptor.tailSize;
}

void Plugin::resume() {
    // Preparation is skipped while the flag holds, but the reset below runs on every resume, after
    // any prepare.
    if (!prepared) {
        prepare(hostSampleRate, hostBlockSize);
        prepared = true;
    }
    reset();
    // Messages still queued from before are dropped by the count alone; the records keep their old
    // bytes.
    midiQueueCount = 0;
}

}  // namespace vok
