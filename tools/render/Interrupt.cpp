#include "Interrupt.h"

#include <csignal>

namespace vrender {

namespace {
volatile std::sig_atomic_t requested = 0;
extern "C" void onSignal(int) { requested = 1; }
}  // namespace

void watchInterrupts() {
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
}

bool interruptRequested() { return requested != 0; }

}  // namespace vrender
