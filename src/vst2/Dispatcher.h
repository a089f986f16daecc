// The effect record's dispatcher: every host request other than audio and the
// two parameter entries.
#pragma once

#include <cstdint>

#include "vst2/vst24.h"

namespace vok {

intptr_t dispatcher(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                    float opt);

}  // namespace vok
