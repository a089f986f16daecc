// A grid whose cell hooks record every call instead of making echoes, with
// the engine's two parameters added as the engine adds them, so the grid's
// behaviour can be observed without the engine.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "grid/FxGrid.h"

namespace vok::test {

inline const std::array<const char*, kCellCount> kCellNames = {
    "Clean",   "Ping Pong", "Tape", "Lofi",  "Dark",   "Filter Sweep", "Pitch Up", "Pitch Down",
    "Reverse", "Distort",   "Rota", "Vibrato", "Split", "Ducked",      "Glitch",   "Ghost"};

inline const std::vector<std::string> kDivisionNames = {
    "1/32", "1/16T", "1/16", "1/8T", "1/16D", "1/8", "1/4T", "1/8D", "1/4", "1/2T", "1/4D", "1/2"};

// Two inputs and two outputs match the two-channel pointer arrays that Block::run passes to
// process().
inline PluginDescriptor stereoDescriptor() {
    PluginDescriptor descriptor;
    descriptor.effectName = "Recording Grid";
    descriptor.numInputs = 2;
    descriptor.numOutputs = 2;
    return descriptor;
}

enum class HookKind { PrepareCells, ResetCell, ProcessCell, BeginBlock, AfterReset };

// One recorded hook call. Each hook fills in just the fields it has values for and the rest keep
// their defaults, so a PrepareCells record has cell -1, 0 frames and empty vectors.
struct HookCall {
    explicit HookCall(HookKind kind, int32_t cell = -1) : kind(kind), cell(cell) {}

    HookKind kind;
    int32_t cell;
    int32_t frames = 0;
    std::vector<float> ramp;
    std::vector<float> left;   // work buffer as the cell received it
    std::vector<float> right;
    // Copied for ProcessCell alone; in a BeginBlock record it stays 0.0 and tells nothing of the
    // grid's position.
    double blockBeatPosition = 0.0;
    float samplesPerBeat = 0.0f;
    double beatsPerSample = 0.0;
    bool workBuffers = false;  // the cell was handed the grid's own work buffers
};

class RecordingGrid : public FxGrid {
public:
    explicit RecordingGrid(bool withEngineParameters = true)
        : FxGrid(stereoDescriptor(), kCellNames, 50.0f) {
        if (!withEngineParameters) return;
        // Entry 7 of kDivisionNames, counted from 0, is "1/8D". Speed is added before feedback,
        // and the grid receives them in that order.
        addParameter(makeChoiceParameter("speed", "Speed", kDivisionNames, 7));
        ParameterInfo feedback;
        feedback.id = "feedback";
        feedback.name = "Feedback";
        feedback.unit = "%";
        feedback.minValue = 0.0f;
        feedback.maxValue = 100.0f;
        feedback.defaultValue = 45.0f;
        feedback.decimals = 0;
        addParameter(feedback);
    }

    void prepareCells() override { calls.emplace_back(HookKind::PrepareCells); }

    void resetCell(int32_t cell) override { calls.emplace_back(HookKind::ResetCell, cell); }

    void processCell(int32_t cell, float* left, float* right, const float* ramp,
                     int32_t frames) override {
        HookCall call(HookKind::ProcessCell, cell);
        call.frames = frames;
        // The samples are copied, not the pointers, because the buffers may be overwritten after
        // this call; with 64 frames each vector gets 64 floats.
        call.ramp.assign(ramp, ramp + frames);
        call.left.assign(left, left + frames);
        call.right.assign(right, right + frames);
        call.blockBeatPosition = blockBeatPosition;
        call.samplesPerBeat = samplesPerBeat;
        call.beatsPerSample = beatsPerSample;
        // Compares addresses, not contents: all three pointers must be the grid's own buffers for
        // this to be true.
        call.workBuffers = left == workLeft && right == workRight && ramp == amountRamp;
        calls.push_back(call);
        // Runs after the record is stored, so whatever the callback writes into left and right
        // does not alter what this cell is shown to have received.
        if (onProcess) onProcess(cell, left, right, frames);
    }

    // Counted in tailQueries instead of being added to `calls`, so queries do not disturb the
    // recorded hook order. The cell must lie in 0 to kCellCount - 1, as it indexes tailSeconds
    // directly.
    float cellTailSeconds(int32_t cell) override {
        ++tailQueries;
        return tailSeconds[cell];
    }

    void beginBlock() override {
        HookCall call(HookKind::BeginBlock);
        call.samplesPerBeat = samplesPerBeat;
        call.beatsPerSample = beatsPerSample;
        calls.push_back(call);
        // Called last, so the record holds the tempo values from before any change the callback
        // makes.
        if (onBeginBlock) onBeginBlock();
    }

    void afterReset() override { calls.emplace_back(HookKind::AfterReset); }

    // Returns copies in call order, which stay valid while `calls` grows. A negative cell matches
    // every cell; a cell of 0 or more finds nothing for kinds recorded without one, since those
    // hold -1.
    std::vector<HookCall> callsOf(HookKind kind, int32_t cell = -1) const {
        std::vector<HookCall> found;
        for (const HookCall& call : calls) {
            if (call.kind == kind && (cell < 0 || call.cell == cell)) found.push_back(call);
        }
        return found;
    }

    // Grows over the whole life of the grid, as no hook empties it; a test that wants one block's
    // calls clears it first.
    std::vector<HookCall> calls;
    std::array<float, kCellCount> tailSeconds{};
    int tailQueries = 0;
    // Lets a test change the work buffers or the parameters from inside a block.
    std::function<void(int32_t, float*, float*, int32_t)> onProcess;
    std::function<void()> onBeginBlock;
};

// Runs one block through process() with the given stereo input.
struct Block {
    // Fills each input channel with one constant value and the outputs with zeros.
    explicit Block(int32_t frames, float left = 0.0f, float right = 0.0f)
        : inLeft(frames, left), inRight(frames, right), outLeft(frames), outRight(frames) {}

    void run(FxGrid& grid) {
        float* inputs[2] = {inLeft.data(), inRight.data()};
        float* outputs[2] = {outLeft.data(), outRight.data()};
        context.inputs = inputs;
        context.outputs = outputs;
        context.numInputs = 2;
        context.numOutputs = 2;
        // The length comes from inLeft alone, so a test that resizes it must keep the other three
        // vectors at least as long.
        context.sampleFrames = static_cast<int32_t>(inLeft.size());
        grid.process(context);
        // The pointer arrays are locals of this call, so the context, which outlives it, must not
        // keep their addresses.
        context.inputs = nullptr;
        context.outputs = nullptr;
    }

    ProcessContext context;
    std::vector<float> inLeft, inRight, outLeft, outRight;
};

}  // namespace vok::test
