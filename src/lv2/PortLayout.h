// The plug-in's identity and port order as LV2 hosts see them. The bundle's Turtle is written
// from the same constants, so the library and its description cannot disagree.
#pragma once

#include <cstdint>

namespace vok::lv2 {

constexpr const char* kPluginUri = "urn:korridane:vesperine";

// One control input per parameter, in parameter order, then the audio ports, then the time
// input, then the host's bypass switch (added last, so that no earlier index moved).
constexpr uint32_t kFirstControlPort = 0;
constexpr uint32_t kControlPortCount = 22;
constexpr uint32_t kAudioInLeft = kFirstControlPort + kControlPortCount;
constexpr uint32_t kAudioInRight = kAudioInLeft + 1;
constexpr uint32_t kAudioOutLeft = kAudioInRight + 1;
constexpr uint32_t kAudioOutRight = kAudioOutLeft + 1;
constexpr uint32_t kTimePort = kAudioOutRight + 1;
constexpr uint32_t kEnabledPort = kTimePort + 1;
constexpr uint32_t kPortCount = kEnabledPort + 1;

}  // namespace vok::lv2
