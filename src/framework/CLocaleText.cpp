#include "framework/CLocaleText.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace vok {

namespace {

// The "C" locale object; glibc hands out its built-in one, so creating and
// freeing it allocates nothing.
class CLocale {
public:
    CLocale() : handle(newlocale(LC_ALL_MASK, "C", locale_t(0))) {}
    ~CLocale() {
        if (handle != locale_t(0)) freelocale(handle);
    }
    CLocale(const CLocale&) = delete;
    CLocale& operator=(const CLocale&) = delete;

    locale_t handle;
};

// Switches only the calling thread to the C locale, and back on leaving.
class ThreadLocaleScope {
public:
    explicit ThreadLocaleScope(locale_t locale)
        : active(locale != locale_t(0)), previous(active ? uselocale(locale) : locale_t(0)) {}
    ~ThreadLocaleScope() {
        if (active) uselocale(previous);
    }
    ThreadLocaleScope(const ThreadLocaleScope&) = delete;
    ThreadLocaleScope& operator=(const ThreadLocaleScope&) = delete;

private:
    bool active;
    locale_t previous;
};

}  // namespace

int printFixedC(char* buffer, size_t size, int decimals, double value) {
    CLocale c;
    ThreadLocaleScope scope(c.handle);
    return std::snprintf(buffer, size, "%.*f", decimals, value);
}

double parseNumberC(const char* text, char** end) {
    CLocale c;
    if (c.handle == locale_t(0)) return std::strtod(text, end);
    return strtod_l(text, end, c.handle);
}

}  // namespace vok
