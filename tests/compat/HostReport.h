// What the small Debian 11 hosts share in what they report: the digest they print, and the
// reading of their command line, LIBRARY [BLOCKS].
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace compat {

// FNV-1a over bytes: a digest that is the same on every target for the same bytes.
struct Digest {
    uint64_t value = 1469598103934665603ull;
    void add(const void* data, size_t size) {
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) value = (value ^ bytes[i]) * 1099511628211ull;
    }
    void addText(const char* text) { add(text, strlen(text) + 1); }
};

// The number of blocks to run, `fallback` without BLOCKS; -1 (after saying why) for a wrong
// command line or for blocks of `blockFrames` that do not reach past `reach` frames.
inline int blocksToRun(int argc, char** argv, const char* host, int fallback, uint32_t blockFrames,
                       uint32_t reach) {
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: %s LIBRARY [BLOCKS]\n", argv[0]);
        return -1;
    }
    const int blocks = argc == 3 ? atoi(argv[2]) : fallback;
    if (reach > 0 && (blocks < 0 || static_cast<uint32_t>(blocks) * blockFrames <= reach)) {
        fprintf(stderr, "%s: BLOCKS must reach past the first echo, %u frames\n", host, reach);
        return -1;
    }
    return blocks;
}

}  // namespace compat
