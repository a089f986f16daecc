// One line per check result as it happens, and the closing count.
#pragma once

#include <string>

namespace validate {

class Report {
public:
    void pass(const std::string& check, const std::string& detail);
    void fail(const std::string& check, const std::string& detail);
    void result(const std::string& check, bool ok, const std::string& detail) {
        ok ? pass(check, detail) : fail(check, detail);
    }

    int passed() const { return passes; }
    int failed() const { return failures; }
    // "N passed, M failed"
    std::string summary() const;

private:
    int passes = 0;
    int failures = 0;
};

// Collects the faults of one check; the first few are kept for its line.
class Findings {
public:
    void add(const std::string& fault);
    bool empty() const { return count == 0; }
    // The kept faults, with the number of the others.
    std::string text() const;
    // Passes with `passDetail` when nothing was found, else fails with the faults.
    void report(Report& report, const std::string& check, const std::string& passDetail) const;

private:
    static constexpr int kKept = 4;
    int count = 0;
    std::string kept;
};

}  // namespace validate
