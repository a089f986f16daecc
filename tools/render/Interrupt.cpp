#include "Interrupt.h"

#include <unistd.h>

#include <csignal>
#include <cstring>
#include <initializer_list>

namespace vrender {

namespace {

volatile std::sig_atomic_t newLineFirst = 0;
const char* volatile temporaryFile = nullptr;

void say(const char* text) {
    if (write(STDERR_FILENO, text, std::strlen(text)) < 0) return;
}

// Only async-signal-safe calls: unlink, write, _exit.
extern "C" void onSignal(int number) {
    if (const char* path = temporaryFile) unlink(path);
    if (newLineFirst) say("\n");
    say("vesperine-render: ");
    say(number == SIGINT ? "interrupted"
        : number == SIGTERM ? "terminated"
        : number == SIGHUP ? "hung up"
                           : "output pipe closed");
    say("; no output written\n");
    _exit(128 + number);
}

void watch(int number) {
    struct sigaction current {};
    if (sigaction(number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigfillset(&action.sa_mask);
    sigaction(number, &action, nullptr);
}

}  // namespace

void watchInterrupts() {
    // A progress line may stand on the terminal.
    newLineFirst = isatty(STDERR_FILENO) ? 1 : 0;
    for (int number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) watch(number);
    // Past a file size limit a write fails with EFBIG, an error like a full disk, instead of
    // the signal killing the tool with the temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
}

void removeOnSignal(const char* path) { temporaryFile = path; }

}  // namespace vrender
