// The validator's checks, in the order they run. Each group prints one line per
// check and never throws: a failure inside a group becomes a failed line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Report.h"

namespace validate {

struct Context {
    std::string library;
    bool quick = false;  // smaller sizes for emulated targets; the cycle counts stay
    uint32_t seed = 0x5EED1234u;
};

using CheckGroupFunction = void (*)(const Context& context, Report& report);

struct CheckGroup {
    const char* name;
    const char* summary;
    CheckGroupFunction run;
};

const std::vector<CheckGroup>& checkGroups();

void checkEntry(const Context& context, Report& report);
void checkLifecycle(const Context& context, Report& report);
void checkInfo(const Context& context, Report& report);
void checkPrograms(const Context& context, Report& report);
void checkProcessing(const Context& context, Report& report);
void checkReset(const Context& context, Report& report);
void checkState(const Context& context, Report& report);
void checkAutomation(const Context& context, Report& report);
void checkFuzz(const Context& context, Report& report);
void checkHabits(const Context& context, Report& report);
void checkThreads(const Context& context, Report& report);

}  // namespace validate
