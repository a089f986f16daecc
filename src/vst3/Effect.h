// The plug-in as one VST 3 object: component, audio processor and edit controller together,
// with its programs as a unit's program list. One object because the framework already keeps
// every value in one place, safe between the host's threads, as the VST 2.4 edition uses it;
// Ardour 7.3, the SDK's hosting code and its validator all take such an object.
//
// The processor's values are the framework's; the controller keeps the host's view of them,
// which the host moves by setParamNormalized and brings to the processor as parameter changes
// in `process`, at their offsets.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "framework/Plugin.h"
#include "vst3/ParameterChanges.h"
#include "vst3/vst3.h"

namespace vok::vst3 {

class Effect final : public IComponent,
                     public IAudioProcessor,
                     public IProcessContextRequirements,
                     public IEditController,
                     public IUnitInfo {
public:
    explicit Effect(std::unique_ptr<Plugin> plugin);

    // FUnknown: one count for every interface.
    tresult queryInterface(const TUID iid, void** obj) override;
    uint32_t addRef() override;
    uint32_t release() override;

    // IPluginBase, in both roles.
    tresult initialize(FUnknown* context) override;
    tresult terminate() override;

    // IComponent.
    tresult getControllerClassId(TUID classId) override;
    tresult setIoMode(int32_t mode) override;
    int32_t getBusCount(int32_t type, int32_t dir) override;
    tresult getBusInfo(int32_t type, int32_t dir, int32_t index, BusInfo& bus) override;
    tresult getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) override;
    tresult activateBus(int32_t type, int32_t dir, int32_t index, TBool state) override;
    tresult setActive(TBool state) override;
    tresult setState(IBStream* state) override;
    tresult getState(IBStream* state) override;

    // IAudioProcessor.
    tresult setBusArrangements(SpeakerArrangement* inputs, int32_t numIns,
                               SpeakerArrangement* outputs, int32_t numOuts) override;
    tresult getBusArrangement(int32_t dir, int32_t index, SpeakerArrangement& arr) override;
    tresult canProcessSampleSize(int32_t symbolicSampleSize) override;
    uint32_t getLatencySamples() override;
    tresult setupProcessing(ProcessSetup& setup) override;
    tresult setProcessing(TBool state) override;
    tresult process(ProcessData& data) override;
    uint32_t getTailSamples() override;

    // IProcessContextRequirements.
    uint32_t getProcessContextRequirements() override;

    // IEditController.
    tresult setComponentState(IBStream* state) override;
    tresult setControllerState(IBStream* state) override;
    tresult getControllerState(IBStream* state) override;
    int32_t getParameterCount() override;
    tresult getParameterInfo(int32_t paramIndex, ParameterInfo& info) override;
    tresult getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                  String128 string) override;
    tresult getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) override;
    ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) override;
    ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) override;
    ParamValue getParamNormalized(ParamID id) override;
    tresult setParamNormalized(ParamID id, ParamValue value) override;
    tresult setComponentHandler(IComponentHandler* handler) override;
    IPlugView* createView(FIDString name) override;

    // IUnitInfo.
    int32_t getUnitCount() override;
    tresult getUnitInfo(int32_t unitIndex, UnitInfo& info) override;
    int32_t getProgramListCount() override;
    tresult getProgramListInfo(int32_t listIndex, ProgramListInfo& info) override;
    tresult getProgramName(ProgramListID listId, int32_t programIndex, String128 name) override;
    tresult getProgramInfo(ProgramListID listId, int32_t programIndex, const char* attributeId,
                           String128 attributeValue) override;
    tresult hasProgramPitchNames(ProgramListID listId, int32_t programIndex) override;
    tresult getProgramPitchName(ProgramListID listId, int32_t programIndex, int16_t midiPitch,
                                String128 name) override;
    UnitID getSelectedUnit() override;
    tresult selectUnit(UnitID unitId) override;
    tresult getUnitByBus(int32_t type, int32_t dir, int32_t busIndex, int32_t channel,
                         UnitID& unitId) override;
    tresult setUnitProgramData(int32_t listOrUnitId, int32_t programIndex,
                               IBStream* data) override;

private:
    ~Effect() = default;

    // The framework's index of a parameter ID, or -1 for the program, the bypass or an unknown ID.
    int32_t parameterIndex(ParamID id) const;
    // Where the host's view keeps the program and the bypass, after the framework's parameters.
    int32_t programSlot() const { return plugin->parameterCount(); }
    int32_t bypassSlot() const { return plugin->parameterCount() + 1; }
    int32_t programCount() const;
    // The program that a normalized value of the program parameter selects.
    int32_t programFromNormalized(double value) const;
    // The controller's view follows the processor's values (after a state was set).
    void followProcessor();
    // Runs frames [from, to) of the block, with the transport moved on to `from`.
    void render(ProcessData& data, int32_t from, int32_t to, const TransportInfo* transport);
    // Applies the changes that the block's queues hold at `offset`; a program first, so that
    // values sent with it at the same offset stay.
    void applyChanges(ChangeCursor& changes, int32_t offset, IParameterChanges* output);

    std::atomic<uint32_t> references{1};
    std::unique_ptr<Plugin> plugin;
    // The host's view: the framework's parameters, then the program and the bypass.
    std::unique_ptr<double[]> controllerValues;
    std::atomic<bool> active{false};
    // The audio thread's: the block's queues and the values due at one offset (NaN: none).
    ChangeCursor cursor;
    std::unique_ptr<double[]> pendingValues;
};

}  // namespace vok::vst3
