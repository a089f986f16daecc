// vesperine-validate: loads a VST 2.4 effect library black-box and puts it
// through what strict hosts and validators do to an effect.
//
//   vesperine-validate [--quick] [--only GROUP[,GROUP...]] [--seed N] [--list] LIBRARY
//
// Prints one line per check and "N passed, M failed"; exits with 1 on any failure.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <sstream>
#include <string>
#include <unistd.h>

#include "Checks.h"

namespace validate {

// Runs groups of checks in table order against one library and turns the outcome into an exit
// status. The command line is parsed into a context, crash handlers are installed, and then each
// selected group gets that context and a shared report. The names in the table serve the listing,
// the selection, the crash line and the failure for a group that throws. The table is built on
// first use and lives until exit, so pointers to its names stay valid.
const std::vector<CheckGroup>& checkGroups() {
    static const std::vector<CheckGroup> groups = {
        {"entry", "VSTPluginMain with answering, null and refusing hosts", checkEntry},
        {"lifecycle", "load/unload rounds, 200 cold and 200 warm create/destroy cycles", checkLifecycle},
        {"info", "names, counts, flags, parameter texts and properties, pins", checkInfo},
        {"programs", "every program selected, names and texts", checkPrograms},
        {"processing", "valid and invalid sample rates times block sizes, tails", checkProcessing},
        {"reset", "history independence and recovery from non-finite input", checkReset},
        {"state", "chunk round trips, held chunk, malformed chunks", checkState},
        {"automation", "every parameter written before every block", checkAutomation},
        {"fuzz", "random values, texts and dispatcher calls", checkFuzz},
        {"habits", "host habits seen in the wild", checkHabits},
        {"threads", "control and UI threads against the audio thread", checkThreads},
    };
    return groups;
}

}  // namespace validate

namespace {

// Read by the signal handler, so it must point at a string that outlives the run. It keeps its
// first value until a group starts.
const char* gRunning = "start-up";

// A crash inside the plug-in still leaves a line that names the check.
void onFatalSignal(int signal) {
    char line[256];
    const int length =
        std::snprintf(line, sizeof line, "FAIL %s: crashed with signal %d\n", gRunning, signal);
    if (length > 0) (void)!write(STDOUT_FILENO, line, static_cast<size_t>(length));
    // Ends the process without running destructors or exit handlers, which could touch the state
    // that just crashed.
    _exit(2);
}

// An empty list selects every group. Items must match exactly, spaces included: "state,fuzz"
// selects two groups, "state, fuzz" only the first.
bool selected(const std::string& only, const char* name) {
    if (only.empty()) return true;
    std::stringstream list(only);
    std::string item;
    while (std::getline(list, item, ','))
        if (item == name) return true;
    return false;
}

// Returns 2 so that a bad command line can be told from failed checks, which give 1.
int usage() {
    std::fprintf(
        stderr,
        "usage: vesperine-validate [--quick] [--only GROUP[,GROUP...]] [--seed N] [--list] LIBRARY\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    validate::Context context;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--quick") {
            context.quick = true;
        } else if (argument == "--only" && i + 1 < argc) {
            // Takes the next argument as the value. When the option comes last there is none, and
            // it falls through to the usage text.
            only = argv[++i];
        } else if (argument == "--seed" && i + 1 < argc) {
            // Base 0 lets the prefix choose the notation: "16" and "0x10" both give 16, while
            // "010" is octal and gives 8.
            context.seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 0));
        } else if (argument == "--list") {
            // Acts at once, so no library is needed and later arguments are not looked at.
            for (const auto& group : validate::checkGroups())
                std::printf("%-11s %s\n", group.name, group.summary);
            return 0;
        } else if (!argument.empty() && argument[0] != '-' && context.library.empty()) {
            // Only the first bare argument becomes the library; a second one ends in the usage
            // text.
            context.library = argument;
        } else {
            return usage();
        }
    }
    if (context.library.empty()) return usage();
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        struct sigaction action {};
        // Sanitizers install their own reporters; keep theirs.
        if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler != SIG_DFL) continue;
        action.sa_handler = onFatalSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        sigaction(signal, &action, nullptr);
    }

    std::printf("validating %s%s\n", context.library.c_str(), context.quick ? " (quick)" : "");
    validate::Report report;
    for (const auto& group : validate::checkGroups()) {
        if (!selected(only, group.name)) continue;
        // Set before the group runs, so that a crash inside it is reported under its name.
        gRunning = group.name;
        try {
            group.run(context, report);
        } catch (const std::exception& error) {
            // An exception ends only its own group: it is recorded as a failure and the next group
            // still runs.
            report.fail(group.name, std::string("stopped: ") + error.what());
        }
    }
    std::printf("%s\n", report.summary().c_str());
    // At least one pass is required, so a selection that matches no group exits with 1 instead of
    // looking like success.
    return report.failed() == 0 && report.passed() > 0 ? 0 : 1;
}
