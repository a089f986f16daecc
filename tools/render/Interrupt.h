// Ctrl-C and SIGTERM end a render between two blocks, so the output file is cleaned up.
#pragma once

namespace vrender {

void watchInterrupts();
bool interruptRequested();

}  // namespace vrender
