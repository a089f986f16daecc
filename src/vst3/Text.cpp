/*
 * Converts between UTF-8 and UTF-16 one code point at a time, replacing malformed input by U+FFFD
 * instead of failing. Copies into fixed fields stop before the terminator's place is taken.
 */
#include "vst3/Text.h"

namespace vok::vst3 {

namespace {

// Decodes one UTF-8 character at `at`, moving `at` past it; a broken sequence gives U+FFFD
// and moves one byte on.
char32_t nextCodePoint(const unsigned char*& at) {
    const unsigned char lead = *at++;
    if (lead < 0x80) return lead;
    int follow = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (follow < 0 || lead > 0xF4) return 0xFFFD;
    // Keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for 1, 2 or 3 following bytes. E2 82
    // AC starts as 2, becomes 0x82, then 0x20AC.
    char32_t value = lead & (0x3F >> follow);
    const unsigned char* start = at;
    for (int i = 0; i < follow; ++i) {
        // A terminating zero fails this test too, so a sequence cut short by the end of the text
        // is not read beyond it.
        if ((*at & 0xC0) != 0x80) {
            at = start;
            return 0xFFFD;
        }
        value = (value << 6) | (*at++ & 0x3F);
    }
    return value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF) ? 0xFFFD : value;
}

void appendUtf8(std::string& text, char32_t c) {
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

void copyUtf16(TChar* destination, const char* source, size_t capacity) {
    if (capacity == 0) return;
    size_t n = 0;
    const auto* at = reinterpret_cast<const unsigned char*>(source);
    while (at != nullptr && *at != 0) {
        const char32_t c = nextCodePoint(at);
        const size_t units = c >= 0x10000 ? 2 : 1;
        // With capacity 4 and n = 2, a pair is refused (2 + 2 >= 4) but a single unit fits,
        // leaving index 3 for the terminator. A pair is therefore written whole or left out.
        if (n + units >= capacity) break;
        if (units == 2) {
            // U+1F600 leaves 0xF600 after the subtraction, giving D83D and DE00.
            destination[n++] = static_cast<TChar>(0xD800 + ((c - 0x10000) >> 10));
            destination[n++] = static_cast<TChar>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            destination[n++] = static_cast<TChar>(c);
        }
    }
    destination[n] = 0;
}

void copyNarrow(char* destination, const char* source, size_t capacity) {
    if (capacity == 0) return;
    size_t n = 0;
    // The null test comes first, so a null source falls through to the terminator alone.
    while (source != nullptr && source[n] != '\0' && n + 1 < capacity) {
        destination[n] = source[n];
        ++n;
    }
    destination[n] = '\0';
}

std::string fromUtf16(const TChar* text, size_t limit) {
    std::string result;
    for (size_t i = 0; i < limit && text[i] != 0; ++i) {
        char32_t c = text[i];
        // `i + 1 < limit` guards the look at the next unit; a high surrogate in the last permitted
        // place counts as lone.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < limit && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        appendUtf8(result, c);
    }
    return result;
}

}  // namespace vok::vst3
