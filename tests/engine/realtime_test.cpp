// Once prepared, the audio path allocates and frees nothing: while blocks
// are processed, after program changes and state restores (whose resets run
// in the next block), and when cell tails run out and the cells are reset.
// The test binary counts the C allocator's and the page mapping calls and
// drives an instance through its VST 2.4 entry.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/Vesperine.h"
#include "framework/CountingAllocator.h"
#include "vst2/vst24.h"

extern "C" AEffect* VSTPluginMain(audioMasterCallback hostCallback);

namespace vok::test {
namespace {

VstTimeInfo hostTime;

intptr_t hostCallback(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    if (opcode == audioMasterVersion) return 2400;
    if (opcode == audioMasterGetTime) return reinterpret_cast<intptr_t>(&hostTime);
    return 0;
}

constexpr int32_t kBlock = 256;
constexpr float kRate = 48000.0f;
constexpr double kTempo = 128.0;

class RealtimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(&hostTime, 0, sizeof hostTime);
        hostTime.sampleRate = kRate;
        hostTime.tempo = kTempo;
        hostTime.ppqPos = -1.0;  // the host's pre-roll
        hostTime.flags = kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid;

        effect = VSTPluginMain(hostCallback);
        ASSERT_NE(effect, nullptr);
        dispatch(effSetSampleRate, 0, 0, nullptr, kRate);
        dispatch(effSetBlockSize, 0, kBlock);
        dispatch(effMainsChanged, 0, 1);

        for (int32_t i = 0; i < kBlock; ++i) {
            inLeft[i] = (i % 37 == 0) ? 0.8f : 0.01f * static_cast<float>(i % 7);
            inRight[i] = (i % 53 == 0) ? -0.7f : -0.01f * static_cast<float>(i % 5);
        }
        midiEvent.type = kVstMidiType;
        midiEvent.byteSize = sizeof midiEvent;
        midiEvent.deltaFrames = kBlock + 10;  // late: moved to the last frame
        midiEvent.midiData[0] = static_cast<char>(0x90);
        midiEvent.midiData[1] = 60;
        midiEvent.midiData[2] = 100;
        events.numEvents = 2;
        events.events[0] = reinterpret_cast<VstEvent*>(&midiEvent);
        events.events[1] = reinterpret_cast<VstEvent*>(&midiEvent);
    }

    void TearDown() override {
        if (effect != nullptr) dispatch(effClose, 0, 0);
    }

    intptr_t dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr = nullptr,
                      float opt = 0.0f) {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    FxGrid& grid() { return *static_cast<FxGrid*>(static_cast<Plugin*>(effect->object)); }

    // Link mode with every cell at the same amount.
    void linkAllCells(float percent, float feedback, float speed) {
        grid().setParameterPlain(kModeParameter, 1.0f);
        for (int32_t k = 0; k < kCellCount; ++k)
            grid().setParameterPlain(kFirstAmountParameter + k, percent);
        grid().setParameterPlain(kSpeedParameter, speed);
        grid().setParameterPlain(kFeedbackParameter, feedback);
    }

    // Host blocks with MIDI events, the transport running.
    void render(double seconds) {
        const int blocks = static_cast<int>(seconds * kRate / kBlock);
        float* inputs[2] = {inLeft, inRight};
        float* outputs[2] = {outLeft, outRight};
        for (int b = 0; b < blocks; ++b) {
            dispatch(effProcessEvents, 0, 0, &events);
            effect->processReplacing(effect, inputs, outputs, kBlock);
            hostTime.ppqPos += kTempo / 60.0 * kBlock / kRate;
            hostTime.samplePos += kBlock;
        }
    }

    bool anyCellActive() {
        for (int32_t k = 0; k < kCellCount; ++k) {
            if (grid().cellActive[k]) return true;
        }
        return false;
    }

    AEffect* effect = nullptr;
    float inLeft[kBlock], inRight[kBlock], outLeft[kBlock], outRight[kBlock];
    VstMidiEvent midiEvent{};
    VstEvents events{};
};

TEST_F(RealtimeTest, ProcessingEveryCellAllocatesNothing) {
    linkAllCells(100.0f, 85.0f, 4.0f);
    render(0.1);  // the first block after the changes, outside the count
    CountedRegion region;
    render(3.0);
    EXPECT_EQ(region.calls(), 0);
}

TEST_F(RealtimeTest, ProgramChangesAllocateNothing) {
    const int32_t programs = effect->numPrograms;
    ASSERT_EQ(programs, 33);
    for (int32_t p = 0; p < programs; ++p) {
        dispatch(effSetProgram, 0, p);
        CountedRegion region;
        render(0.1);  // resets every cell first
        EXPECT_EQ(region.calls(), 0) << "program " << p;
    }
}

TEST_F(RealtimeTest, StateRestoreAllocatesNothing) {
    linkAllCells(60.0f, 70.0f, 9.0f);
    void* data = nullptr;
    const intptr_t size = dispatch(effGetChunk, 0, 0, &data);
    ASSERT_GT(size, 0);
    const std::vector<uint8_t> saved(static_cast<uint8_t*>(data),
                                     static_cast<uint8_t*>(data) + size);
    dispatch(effSetProgram, 0, 19);
    render(0.5);
    std::vector<uint8_t> chunk = saved;
    ASSERT_EQ(dispatch(effSetChunk, 0, static_cast<intptr_t>(chunk.size()), chunk.data()), 1);
    CountedRegion region;
    render(0.5);
    EXPECT_EQ(region.calls(), 0);
}

// The tails run out and every cell is reset by the grid, inside the count.
TEST_F(RealtimeTest, TailEndAllocatesNothing) {
    linkAllCells(100.0f, 0.0f, 8.0f);
    render(1.0);
    linkAllCells(0.0f, 0.0f, 8.0f);
    {
        CountedRegion region;
        render(3.0);
        EXPECT_EQ(region.calls(), 0);
    }
    EXPECT_FALSE(anyCellActive());
}

// The count itself works: preparing for a new rate maps fresh buffers.
TEST_F(RealtimeTest, PreparingIsCounted) {
    dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
    CountedRegion region;
    render(0.01);
    EXPECT_GT(region.calls(), 0);
}

}  // namespace
}  // namespace vok::test
