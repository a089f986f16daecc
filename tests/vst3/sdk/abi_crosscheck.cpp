// Our VST 3 declarations against the SDK's own interface headers, from the same source package
// that the validator is built from: every identifier, constant, record layout and vtable slot
// that the plug-in uses must be the SDK's. Built and run by the test set-up only
// (tests/vst3/vst3hosts.mk), for each target; nothing of the SDK reaches the plug-in. It lives
// apart from the suites, which are built without the SDK.
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "vst3/vst3.h"

namespace ours = vok::vst3;
namespace sdk = Steinberg;
namespace sv = Steinberg::Vst;

// Records: size and every field's offset.
#define SAME_SIZE(ours_, sdk_) static_assert(sizeof(ours::ours_) == sizeof(sdk_), #ours_ " size")
// The field must have the same spelling on both sides, since one name serves both offsetof calls.
// A mismatch stops the build with a message such as "BusInfo::flags".
#define SAME_FIELD(ours_, sdk_, field) \
    static_assert(offsetof(ours::ours_, field) == offsetof(sdk_, field), #ours_ "::" #field)

// Size and offsets complete each other. Two swapped fields of equal width leave the size
// unchanged, while an extra field at the end leaves all the offsets unchanged. Neither check sees
// types: a field that changes from signed to unsigned in place passes.
SAME_SIZE(PFactoryInfo, sdk::PFactoryInfo);
SAME_FIELD(PFactoryInfo, sdk::PFactoryInfo, vendor);
SAME_FIELD(PFactoryInfo, sdk::PFactoryInfo, url);
SAME_FIELD(PFactoryInfo, sdk::PFactoryInfo, email);
SAME_FIELD(PFactoryInfo, sdk::PFactoryInfo, flags);
SAME_SIZE(PClassInfo, sdk::PClassInfo);
SAME_FIELD(PClassInfo, sdk::PClassInfo, cid);
SAME_FIELD(PClassInfo, sdk::PClassInfo, cardinality);
SAME_FIELD(PClassInfo, sdk::PClassInfo, category);
SAME_FIELD(PClassInfo, sdk::PClassInfo, name);
// The fields ahead of classFlags are not listed again for this record. Their total length is still
// covered, because classFlags can only be at the SDK's offset if everything before it takes the
// same room.
SAME_SIZE(PClassInfo2, sdk::PClassInfo2);
SAME_FIELD(PClassInfo2, sdk::PClassInfo2, classFlags);
SAME_FIELD(PClassInfo2, sdk::PClassInfo2, subCategories);
SAME_FIELD(PClassInfo2, sdk::PClassInfo2, vendor);
SAME_FIELD(PClassInfo2, sdk::PClassInfo2, version);
SAME_FIELD(PClassInfo2, sdk::PClassInfo2, sdkVersion);
// In this record the name, vendor and version texts are 16-bit while subCategories stays 8-bit, so
// the offsets differ from those of PClassInfo2 although the field names repeat.
SAME_SIZE(PClassInfoW, sdk::PClassInfoW);
SAME_FIELD(PClassInfoW, sdk::PClassInfoW, name);
SAME_FIELD(PClassInfoW, sdk::PClassInfoW, classFlags);
SAME_FIELD(PClassInfoW, sdk::PClassInfoW, subCategories);
SAME_FIELD(PClassInfoW, sdk::PClassInfoW, vendor);
SAME_FIELD(PClassInfoW, sdk::PClassInfoW, version);
SAME_FIELD(PClassInfoW, sdk::PClassInfoW, sdkVersion);
// The name is 128 units of 16 bits. Three 32-bit fields put it at offset 12, and busType follows
// at 12 + 256 = 268. An 8-bit name would move busType to 140 and be caught there.
SAME_SIZE(BusInfo, sv::BusInfo);
SAME_FIELD(BusInfo, sv::BusInfo, mediaType);
SAME_FIELD(BusInfo, sv::BusInfo, direction);
SAME_FIELD(BusInfo, sv::BusInfo, channelCount);
SAME_FIELD(BusInfo, sv::BusInfo, name);
SAME_FIELD(BusInfo, sv::BusInfo, busType);
SAME_FIELD(BusInfo, sv::BusInfo, flags);
// Only the size is compared for this record, so a change in the order of its fields would not show
// here.
SAME_SIZE(RoutingInfo, sv::RoutingInfo);
// Three 32-bit fields come before a double. Whether padding is put between them depends on the
// target's alignment and packing rules, so a pass on one target says nothing about another.
SAME_SIZE(ProcessSetup, sv::ProcessSetup);
SAME_FIELD(ProcessSetup, sv::ProcessSetup, processMode);
SAME_FIELD(ProcessSetup, sv::ProcessSetup, symbolicSampleSize);
SAME_FIELD(ProcessSetup, sv::ProcessSetup, maxSamplesPerBlock);
SAME_FIELD(ProcessSetup, sv::ProcessSetup, sampleRate);
SAME_SIZE(AudioBusBuffers, sv::AudioBusBuffers);
SAME_FIELD(AudioBusBuffers, sv::AudioBusBuffers, numChannels);
SAME_FIELD(AudioBusBuffers, sv::AudioBusBuffers, silenceFlags);
// The SDK keeps the two pointer lists in a union, so both fields have one offset. Declared one
// after the other, they would fail on the second field and on the size.
SAME_FIELD(AudioBusBuffers, sv::AudioBusBuffers, channelBuffers32);
SAME_FIELD(AudioBusBuffers, sv::AudioBusBuffers, channelBuffers64);
// Most of this record is pointers, so its layout differs between 32-bit and 64-bit targets and has
// to be checked on each.
SAME_SIZE(ProcessData, sv::ProcessData);
SAME_FIELD(ProcessData, sv::ProcessData, processMode);
SAME_FIELD(ProcessData, sv::ProcessData, symbolicSampleSize);
SAME_FIELD(ProcessData, sv::ProcessData, numSamples);
SAME_FIELD(ProcessData, sv::ProcessData, numInputs);
SAME_FIELD(ProcessData, sv::ProcessData, numOutputs);
SAME_FIELD(ProcessData, sv::ProcessData, inputs);
SAME_FIELD(ProcessData, sv::ProcessData, outputs);
SAME_FIELD(ProcessData, sv::ProcessData, inputParameterChanges);
SAME_FIELD(ProcessData, sv::ProcessData, outputParameterChanges);
SAME_FIELD(ProcessData, sv::ProcessData, inputEvents);
SAME_FIELD(ProcessData, sv::ProcessData, outputEvents);
SAME_FIELD(ProcessData, sv::ProcessData, processContext);
SAME_SIZE(ProcessContext, sv::ProcessContext);
SAME_FIELD(ProcessContext, sv::ProcessContext, state);
SAME_FIELD(ProcessContext, sv::ProcessContext, sampleRate);
SAME_FIELD(ProcessContext, sv::ProcessContext, projectTimeSamples);
SAME_FIELD(ProcessContext, sv::ProcessContext, systemTime);
// The spelling is the SDK's own and must stay: the macro looks up this very name in both records.
SAME_FIELD(ProcessContext, sv::ProcessContext, continousTimeSamples);
SAME_FIELD(ProcessContext, sv::ProcessContext, projectTimeMusic);
SAME_FIELD(ProcessContext, sv::ProcessContext, barPositionMusic);
SAME_FIELD(ProcessContext, sv::ProcessContext, cycleStartMusic);
SAME_FIELD(ProcessContext, sv::ProcessContext, cycleEndMusic);
SAME_FIELD(ProcessContext, sv::ProcessContext, tempo);
SAME_FIELD(ProcessContext, sv::ProcessContext, timeSigNumerator);
SAME_FIELD(ProcessContext, sv::ProcessContext, timeSigDenominator);
SAME_FIELD(ProcessContext, sv::ProcessContext, chord);
SAME_FIELD(ProcessContext, sv::ProcessContext, smpteOffsetSubframes);
SAME_FIELD(ProcessContext, sv::ProcessContext, frameRate);
SAME_FIELD(ProcessContext, sv::ProcessContext, samplesToNextClock);
// Three texts of 256 bytes each follow the 4-byte id, so title is at 4, shortTitle at 260, units
// at 516 and stepCount at 772. A text of the wrong length shows at the field after it.
SAME_SIZE(ParameterInfo, sv::ParameterInfo);
SAME_FIELD(ParameterInfo, sv::ParameterInfo, id);
SAME_FIELD(ParameterInfo, sv::ParameterInfo, title);
SAME_FIELD(ParameterInfo, sv::ParameterInfo, shortTitle);
SAME_FIELD(ParameterInfo, sv::ParameterInfo, units);
SAME_FIELD(ParameterInfo, sv::ParameterInfo, stepCount);
SAME_FIELD(ParameterInfo, sv::ParameterInfo, defaultNormalizedValue);
SAME_FIELD(ParameterInfo, sv::ParameterInfo, unitId);
SAME_FIELD(ParameterInfo, sv::ParameterInfo, flags);
SAME_SIZE(UnitInfo, sv::UnitInfo);
SAME_FIELD(UnitInfo, sv::UnitInfo, id);
SAME_FIELD(UnitInfo, sv::UnitInfo, parentUnitId);
SAME_FIELD(UnitInfo, sv::UnitInfo, name);
SAME_FIELD(UnitInfo, sv::UnitInfo, programListId);
SAME_SIZE(ProgramListInfo, sv::ProgramListInfo);
SAME_FIELD(ProgramListInfo, sv::ProgramListInfo, id);
SAME_FIELD(ProgramListInfo, sv::ProgramListInfo, name);
SAME_FIELD(ProgramListInfo, sv::ProgramListInfo, programCount);

// Constants.
#define SAME_VALUE(ours_, sdk_) static_assert(static_cast<long long>(ours_) == static_cast<long long>(sdk_), #ours_)
// The result codes are not the same on every platform: the SDK uses COM's values where it is built
// to be COM compatible, and small integers elsewhere. Both sides are widened to long long, so
// enumerators and integers of different types can be compared without a conversion warning
// deciding the outcome.
SAME_VALUE(ours::kNoInterface, sdk::kNoInterface);
SAME_VALUE(ours::kResultOk, sdk::kResultOk);
// The SDK gives kResultTrue and kResultOk one value, so code that receives a result cannot tell
// the two apart.
SAME_VALUE(ours::kResultTrue, sdk::kResultTrue);
SAME_VALUE(ours::kResultFalse, sdk::kResultFalse);
SAME_VALUE(ours::kInvalidArgument, sdk::kInvalidArgument);
SAME_VALUE(ours::kNotImplemented, sdk::kNotImplemented);
SAME_VALUE(ours::kInternalError, sdk::kInternalError);
SAME_VALUE(ours::kNotInitialized, sdk::kNotInitialized);
SAME_VALUE(ours::kOutOfMemory, sdk::kOutOfMemory);
SAME_VALUE(ours::kAudio, sv::kAudio);
SAME_VALUE(ours::kEvent, sv::kEvent);
SAME_VALUE(ours::kInput, sv::kInput);
SAME_VALUE(ours::kOutput, sv::kOutput);
SAME_VALUE(ours::kMain, sv::kMain);
SAME_VALUE(ours::kAux, sv::kAux);
SAME_VALUE(ours::kDefaultActive, sv::BusInfo::kDefaultActive);
SAME_VALUE(ours::kSample32, sv::kSample32);
SAME_VALUE(ours::kSample64, sv::kSample64);
// A speaker arrangement is a 64-bit mask, one reason for comparing in long long: a narrower cast
// could drop high bits and let different masks pass as equal.
SAME_VALUE(ours::kStereo, sv::SpeakerArr::kStereo);
SAME_VALUE(ours::kUnicode, sdk::PFactoryInfo::kUnicode);
SAME_VALUE(ours::kManyInstances, sdk::PClassInfo::kManyInstances);
SAME_VALUE(ours::kCanAutomate, sv::ParameterInfo::kCanAutomate);
SAME_VALUE(ours::kIsReadOnly, sv::ParameterInfo::kIsReadOnly);
SAME_VALUE(ours::kIsList, sv::ParameterInfo::kIsList);
SAME_VALUE(ours::kIsProgramChange, sv::ParameterInfo::kIsProgramChange);
SAME_VALUE(ours::kIsBypass, sv::ParameterInfo::kIsBypass);
SAME_VALUE(ours::kRootUnitId, sv::kRootUnitId);
SAME_VALUE(ours::kNoParentUnitId, sv::kNoParentUnitId);
// These bits are read from the state field of ProcessContext. The "Valid" ones say which of its
// other fields the host has filled in.
SAME_VALUE(ours::kPlaying, sv::ProcessContext::kPlaying);
SAME_VALUE(ours::kCycleActive, sv::ProcessContext::kCycleActive);
SAME_VALUE(ours::kRecording, sv::ProcessContext::kRecording);
SAME_VALUE(ours::kProjectTimeMusicValid, sv::ProcessContext::kProjectTimeMusicValid);
SAME_VALUE(ours::kTempoValid, sv::ProcessContext::kTempoValid);
SAME_VALUE(ours::kBarPositionValid, sv::ProcessContext::kBarPositionValid);
SAME_VALUE(ours::kCycleValid, sv::ProcessContext::kCycleValid);
SAME_VALUE(ours::kTimeSigValid, sv::ProcessContext::kTimeSigValid);
// These bits have a numbering of their own, apart from the state bits above. A kNeed constant
// cannot stand in for the Valid constant of similar name.
SAME_VALUE(ours::kNeedProjectTimeMusic, sv::IProcessContextRequirements::kNeedProjectTimeMusic);
SAME_VALUE(ours::kNeedTempo, sv::IProcessContextRequirements::kNeedTempo);
SAME_VALUE(ours::kNeedTransportState, sv::IProcessContextRequirements::kNeedTransportState);
SAME_VALUE(ours::kIBSeekSet, sdk::IBStream::kIBSeekSet);
SAME_VALUE(ours::kIBSeekCur, sdk::IBStream::kIBSeekCur);
SAME_VALUE(ours::kIBSeekEnd, sdk::IBStream::kIBSeekEnd);

namespace {

// Counts the mismatches found at run time by sameSlot and sameIid. They go on after a mismatch, so
// one run reports them all, and main turns the count into the exit status.
int failures = 0;

// Under the Itanium C++ ABI a pointer to a virtual member function holds 1 + the byte offset
// of its slot in the vtable; ARM's variant holds the offset itself and marks virtual functions
// in the adjustment word instead.
template <typename Method>
long slotOf(Method method) {
    // A pointer to a member function is two words under this ABI. Copying the size of a long takes
    // the first word, which holds the slot; this relies on long being as wide as a pointer.
    long raw = 0;
    // Copied as bytes because the language has no cast from a member function pointer to an
    // integer.
    std::memcpy(&raw, &method, sizeof raw);
#if defined(__arm__) || defined(__aarch64__)
    // For slot 13 with 8-byte pointers the word holds 104, and 104 / 8 = 13.
    return raw / static_cast<long>(sizeof(void*));
#else
    // For slot 13 with 8-byte pointers the word holds 105, and (105 - 1) / 8 = 13. With 4-byte
    // pointers it holds 53, and 52 / 4 = 13.
    return (raw - 1) / static_cast<long>(sizeof(void*));
#endif
}

// The two method pointers belong to unrelated classes and so have different types, hence two
// template parameters. Only the slot numbers are compared; a difference in arguments or return
// type is not noticed.
template <typename A, typename B>
void sameSlot(A ours_, B sdk_, const char* what) {
    if (slotOf(ours_) == slotOf(sdk_)) return;
    std::printf("abi_crosscheck: %s is in slot %ld, the SDK's in slot %ld\n", what, slotOf(ours_), slotOf(sdk_));
    ++failures;
}

// An array parameter is really a pointer, so sizeof would give a pointer's size here and the
// length of 16 is written out. Comparing bytes also catches an id whose parts are right but stored
// in another byte order than the target's SDK uses.
void sameIid(const ours::Uid& ours_, const sdk::TUID sdk_, const char* what) {
    if (std::memcmp(ours_.bytes, sdk_, 16) == 0) return;
    std::printf("abi_crosscheck: the IID of %s differs from the SDK's\n", what);
    ++failures;
}

}  // namespace

// The SDK method is given with its full name, so it may be called something else than ours. The
// message uses our interface and method names.
#define SLOT(iface, ours_, sdk_) sameSlot(&ours::iface::ours_, &sdk_, #iface "::" #ours_)

// The records and constants were already settled when this compiled. What remains is done in
// order: the interface ids, a trial of the slot decoding, then each slot. The exit status is 0
// only if all of it agrees.
int main() {
    sameIid(ours::kFUnknownIid, sdk::FUnknown_iid, "FUnknown");
    sameIid(ours::kIPluginBaseIid, sdk::IPluginBase_iid, "IPluginBase");
    sameIid(ours::kIPluginFactoryIid, sdk::IPluginFactory_iid, "IPluginFactory");
    sameIid(ours::kIPluginFactory2Iid, sdk::IPluginFactory2_iid, "IPluginFactory2");
    sameIid(ours::kIPluginFactory3Iid, sdk::IPluginFactory3_iid, "IPluginFactory3");
    sameIid(ours::kIComponentIid, sv::IComponent_iid, "IComponent");
    sameIid(ours::kIAudioProcessorIid, sv::IAudioProcessor_iid, "IAudioProcessor");
    sameIid(ours::kIProcessContextRequirementsIid, sv::IProcessContextRequirements_iid,
            "IProcessContextRequirements");
    sameIid(ours::kIEditControllerIid, sv::IEditController_iid, "IEditController");
    sameIid(ours::kIUnitInfoIid, sv::IUnitInfo_iid, "IUnitInfo");

    // The decoding itself, on slots that the ABI fixes.
    if (slotOf(&sv::IComponent::getState) != 13 || slotOf(&sv::IEditController::setState) != 6) {
        // Slot 13 is reached by counting: three methods of FUnknown take 0 to 2, two of
        // IPluginBase take 3 and 4, and getState is the ninth of IComponent's own, from 5 on.
        // Without this trial, a decoding that misread both sides alike could make every comparison
        // below agree.
        std::printf("abi_crosscheck: slots are not read right on this target\n");
        // Returns at once, since slot numbers from a failed decoding would mean nothing.
        return 1;
    }
    // Every interface here begins with these three slots, so an error in them would shift all the
    // methods of the derived interfaces.
    SLOT(FUnknown, queryInterface, sdk::FUnknown::queryInterface);
    SLOT(FUnknown, addRef, sdk::FUnknown::addRef);
    SLOT(FUnknown, release, sdk::FUnknown::release);
    SLOT(IPluginBase, initialize, sdk::IPluginBase::initialize);
    SLOT(IPluginBase, terminate, sdk::IPluginBase::terminate);
    SLOT(IPluginFactory, getFactoryInfo, sdk::IPluginFactory::getFactoryInfo);
    SLOT(IPluginFactory, countClasses, sdk::IPluginFactory::countClasses);
    SLOT(IPluginFactory, getClassInfo, sdk::IPluginFactory::getClassInfo);
    SLOT(IPluginFactory, createInstance, sdk::IPluginFactory::createInstance);
    // The factory interfaces extend one another: the first ends at slot 6, this method takes 7,
    // and the two of the third interface take 8 and 9.
    SLOT(IPluginFactory2, getClassInfo2, sdk::IPluginFactory2::getClassInfo2);
    SLOT(IPluginFactory3, getClassInfoUnicode, sdk::IPluginFactory3::getClassInfoUnicode);
    SLOT(IPluginFactory3, setHostContext, sdk::IPluginFactory3::setHostContext);
    // Streams, parameter queues and component handlers are implemented by the host and called by
    // the plug-in. A wrong slot there would make the plug-in call another of the host's methods.
    SLOT(IBStream, read, sdk::IBStream::read);
    SLOT(IBStream, write, sdk::IBStream::write);
    SLOT(IBStream, seek, sdk::IBStream::seek);
    SLOT(IBStream, tell, sdk::IBStream::tell);
    SLOT(IParamValueQueue, getParameterId, sv::IParamValueQueue::getParameterId);
    SLOT(IParamValueQueue, getPointCount, sv::IParamValueQueue::getPointCount);
    SLOT(IParamValueQueue, getPoint, sv::IParamValueQueue::getPoint);
    SLOT(IParamValueQueue, addPoint, sv::IParamValueQueue::addPoint);
    SLOT(IParameterChanges, getParameterCount, sv::IParameterChanges::getParameterCount);
    SLOT(IParameterChanges, getParameterData, sv::IParameterChanges::getParameterData);
    SLOT(IParameterChanges, addParameterData, sv::IParameterChanges::addParameterData);
    SLOT(IComponentHandler, beginEdit, sv::IComponentHandler::beginEdit);
    SLOT(IComponentHandler, performEdit, sv::IComponentHandler::performEdit);
    SLOT(IComponentHandler, endEdit, sv::IComponentHandler::endEdit);
    SLOT(IComponentHandler, restartComponent, sv::IComponentHandler::restartComponent);
    // These follow the five inherited slots, so the first is 5 and the order of declaration
    // decides the rest.
    SLOT(IComponent, getControllerClassId, sv::IComponent::getControllerClassId);
    SLOT(IComponent, setIoMode, sv::IComponent::setIoMode);
    SLOT(IComponent, getBusCount, sv::IComponent::getBusCount);
    SLOT(IComponent, getBusInfo, sv::IComponent::getBusInfo);
    SLOT(IComponent, getRoutingInfo, sv::IComponent::getRoutingInfo);
    SLOT(IComponent, activateBus, sv::IComponent::activateBus);
    SLOT(IComponent, setActive, sv::IComponent::setActive);
    SLOT(IComponent, setState, sv::IComponent::setState);
    SLOT(IComponent, getState, sv::IComponent::getState);
    // IAudioProcessor derives straight from FUnknown, not from IPluginBase, so its own methods
    // start at slot 3 and process is in slot 9.
    SLOT(IAudioProcessor, setBusArrangements, sv::IAudioProcessor::setBusArrangements);
    SLOT(IAudioProcessor, getBusArrangement, sv::IAudioProcessor::getBusArrangement);
    SLOT(IAudioProcessor, canProcessSampleSize, sv::IAudioProcessor::canProcessSampleSize);
    SLOT(IAudioProcessor, getLatencySamples, sv::IAudioProcessor::getLatencySamples);
    SLOT(IAudioProcessor, setupProcessing, sv::IAudioProcessor::setupProcessing);
    SLOT(IAudioProcessor, setProcessing, sv::IAudioProcessor::setProcessing);
    SLOT(IAudioProcessor, process, sv::IAudioProcessor::process);
    SLOT(IAudioProcessor, getTailSamples, sv::IAudioProcessor::getTailSamples);
    SLOT(IProcessContextRequirements, getProcessContextRequirements,
         sv::IProcessContextRequirements::getProcessContextRequirements);
    SLOT(IEditController, setComponentState, sv::IEditController::setComponentState);
    // Our name differs from the SDK's here and in the next line. A vtable holds no names, so only
    // the position counts. IComponent has setState and getState with the same signatures, and a
    // class deriving from both interfaces could not override them separately under one name.
    SLOT(IEditController, setControllerState, sv::IEditController::setState);
    SLOT(IEditController, getControllerState, sv::IEditController::getState);
    SLOT(IEditController, getParameterCount, sv::IEditController::getParameterCount);
    SLOT(IEditController, getParameterInfo, sv::IEditController::getParameterInfo);
    SLOT(IEditController, getParamStringByValue, sv::IEditController::getParamStringByValue);
    SLOT(IEditController, getParamValueByString, sv::IEditController::getParamValueByString);
    SLOT(IEditController, normalizedParamToPlain, sv::IEditController::normalizedParamToPlain);
    SLOT(IEditController, plainParamToNormalized, sv::IEditController::plainParamToNormalized);
    SLOT(IEditController, getParamNormalized, sv::IEditController::getParamNormalized);
    SLOT(IEditController, setParamNormalized, sv::IEditController::setParamNormalized);
    SLOT(IEditController, setComponentHandler, sv::IEditController::setComponentHandler);
    SLOT(IEditController, createView, sv::IEditController::createView);
    // Also directly on FUnknown: the twelve methods take slots 3 to 14, and one left out would
    // move all that follow it.
    SLOT(IUnitInfo, getUnitCount, sv::IUnitInfo::getUnitCount);
    SLOT(IUnitInfo, getUnitInfo, sv::IUnitInfo::getUnitInfo);
    SLOT(IUnitInfo, getProgramListCount, sv::IUnitInfo::getProgramListCount);
    SLOT(IUnitInfo, getProgramListInfo, sv::IUnitInfo::getProgramListInfo);
    SLOT(IUnitInfo, getProgramName, sv::IUnitInfo::getProgramName);
    SLOT(IUnitInfo, getProgramInfo, sv::IUnitInfo::getProgramInfo);
    SLOT(IUnitInfo, hasProgramPitchNames, sv::IUnitInfo::hasProgramPitchNames);
    SLOT(IUnitInfo, getProgramPitchName, sv::IUnitInfo::getProgramPitchName);
    SLOT(IUnitInfo, getSelectedUnit, sv::IUnitInfo::getSelectedUnit);
    SLOT(IUnitInfo, selectUnit, sv::IUnitInfo::selectUnit);
    SLOT(IUnitInfo, getUnitByBus, sv::IUnitInfo::getUnitByBus);
    SLOT(IUnitInfo, setUnitProgramData, sv::IUnitInfo::setUnitProgramData);

    // Tested only after the last comparison, so that every mismatch has been printed by then.
    if (failures != 0) return 1;
    // The width is worked out from the pointer size, 8 * 8 = 64 or 4 * 8 = 32, and tells the runs
    // for different targets apart.
    std::printf("abi_crosscheck: %zu-bit: identifiers, constants, records and vtable slots equal the SDK's\n",
                sizeof(void*) * 8);
    return 0;
}
