// Which build of the cells' processing the processor runs. The 32-bit ARM
// library carries a second build for processors with NEON (RunCellNeon.h),
// chosen when an instance is made: Debian's baseline, and some boards, have
// VFPv3-D16 only. The only place that asks the processor what it has.
#pragma once

#if defined(__arm__)
#include <asm/hwcap.h>
#include <sys/auxv.h>
#endif

namespace vok {

#if defined(__arm__)
constexpr bool kNeonCellBuild = true;
inline bool processorHasNeon() { return (getauxval(AT_HWCAP) & HWCAP_NEON) != 0; }
#else
constexpr bool kNeonCellBuild = false;
inline bool processorHasNeon() { return false; }
#endif

}  // namespace vok
