/*
 * Prints each result as one PASS or FAIL line while keeping the two counts, and lets a check
 * gather many faults that end up as a single such line.
 */
#include "Report.h"

#include <cstdio>

namespace validate {

void Report::pass(const std::string& check, const std::string& detail) {
    ++passes;
    std::printf("PASS %s: %s\n", check.c_str(), detail.c_str());
    // Flushed at once so that lines already printed survive if a later check crashes the process.
    std::fflush(stdout);
}

void Report::fail(const std::string& check, const std::string& detail) {
    ++failures;
    std::printf("FAIL %s: %s\n", check.c_str(), detail.c_str());
    std::fflush(stdout);
}

std::string Report::summary() const {
    return std::to_string(passes) + " passed, " + std::to_string(failures) + " failed";
}

void Findings::add(const std::string& fault) {
    // Later faults are counted but not stored: after six, text() gives the first four and "; and 2
    // more".
    if (count < kKept) kept += (count ? "; " : "") + fault;
    ++count;
}

std::string Findings::text() const {
    if (count <= kKept) return kept;
    return kept + "; and " + std::to_string(count - kKept) + " more";
}

void Findings::report(Report& report, const std::string& check, const std::string& passDetail) const {
    if (empty())
        report.pass(check, passDetail);
    else
        report.fail(check, text());
}

}  // namespace validate
