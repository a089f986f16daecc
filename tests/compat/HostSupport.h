// What the small Debian 11 hosts of the plug-in libraries share: the C library's allocator
// wrapped to count blocks and to fail a chosen allocation, failures counted and reported under
// the host's name (each host defines kHostName), and the test signal whose values are the same
// on every target (the digest is in HostReport.h). Included by exactly one source of each host
// program.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "HostReport.h"

// The C library's own allocator, which the wrappers below hand on to.
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* block, size_t size);
extern "C" void __libc_free(void* block);

namespace {

extern const char* const kHostName;

// Allocation accounting, only while `counting`: blocks taken minus blocks given back, and an
// optional failure of the n-th allocation.
bool counting = false;
long liveBlocks = 0;
long allocations = 0;
long failAt = -1;

bool failsNow() {
    if (!counting) return false;
    return allocations++ == failAt;
}

void taken(void* block) {
    if (counting && block != nullptr) ++liveBlocks;
}

}  // namespace

// The plug-in's allocations (operator new included) reach these through the C library's names.
extern "C" void* malloc(size_t size) {
    if (failsNow()) return nullptr;
    void* block = __libc_malloc(size);
    taken(block);
    return block;
}

extern "C" void* calloc(size_t count, size_t size) {
    if (failsNow()) return nullptr;
    void* block = __libc_calloc(count, size);
    taken(block);
    return block;
}

extern "C" void* realloc(void* block, size_t size) {
    if (block == nullptr) return malloc(size);
    if (size == 0) {
        free(block);
        return nullptr;
    }
    if (failsNow()) return nullptr;
    return __libc_realloc(block, size);
}

extern "C" void free(void* block) {
    if (counting && block != nullptr) --liveBlocks;
    __libc_free(block);
}

namespace {

int failures = 0;

void check(bool ok, const char* what, int program) {
    if (ok) return;
    ++failures;
    if (program >= 0)
        fprintf(stderr, "%s: program %d: %s\n", kHostName, program, what);
    else
        fprintf(stderr, "%s: %s\n", kHostName, what);
}

// Noise bursts from integer arithmetic, exactly the same on every target: 0.1 s of noise at
// the start of each second, silence in between, so that echoes and tails follow each burst.
struct TestSignal {
    uint32_t state = 12345u;
    int64_t frame = 0;
    float next() {
        state = state * 1664525u + 1013904223u;
        const bool burst = frame++ % 48000 < 4800;
        return burst ? (static_cast<float>(state >> 8) / 16777216.0f - 0.5f) : 0.0f;
    }
};

}  // namespace
