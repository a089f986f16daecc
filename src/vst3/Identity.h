// What the plug-in is to a VST 3 host: its class, names and the parameter IDs beyond the
// framework's parameters. None of these may ever change: hosts store sessions by them.
#pragma once

#include "engine/Version.h"
#include "vst3/vst3.h"

namespace vok::vst3 {

// Generated once at random; the plug-in's identity in every host's sessions and caches.
constexpr Uid kClassId = makeUid(0xEAAFC1D5, 0x33F33987, 0x669C8CA8, 0xEC73A7A0);

constexpr const char* kCategory = "Audio Module Class";
constexpr const char* kSubCategories = "Fx|Delay";
constexpr const char* kClassVersion = kVersionText.text;
// 3.7 or later makes a validating host insist on IProcessContextRequirements, which is there.
constexpr const char* kSdkVersion = "VST 3.7.14";

// The framework's parameters keep their index as ID (0 ... count - 1); these sit far above.
constexpr ParamID kProgramParamId = 100;
constexpr ParamID kBypassParamId = 101;
constexpr ProgramListID kProgramListId = 1;

// Tempo, musical position and play state: what the engine follows.
constexpr uint32_t kContextRequirements = kNeedProjectTimeMusic | kNeedTempo | kNeedTransportState;

}  // namespace vok::vst3
