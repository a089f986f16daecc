// Replaces the global operator new and delete of the test program that
// includes this header (include it from one file only): live blocks are
// counted, and the allocation after `allocationsUntilFailure` more throws.
#pragma once

#include <cstdlib>
#include <new>

namespace vok::test {

inline long liveBlocks = 0;
inline long allocationsUntilFailure = -1;  // -1: never fail

inline void* countedAllocate(size_t size) {
    if (allocationsUntilFailure == 0) throw std::bad_alloc();
    if (allocationsUntilFailure > 0) --allocationsUntilFailure;
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) throw std::bad_alloc();
    ++liveBlocks;
    return block;
}

inline void countedRelease(void* block) noexcept {
    if (block == nullptr) return;
    --liveBlocks;
    std::free(block);
}

}  // namespace vok::test

void* operator new(size_t size) { return vok::test::countedAllocate(size); }
void* operator new[](size_t size) { return vok::test::countedAllocate(size); }
void operator delete(void* block) noexcept { vok::test::countedRelease(block); }
void operator delete[](void* block) noexcept { vok::test::countedRelease(block); }
void operator delete(void* block, size_t) noexcept { vok::test::countedRelease(block); }
void operator delete[](void* block, size_t) noexcept { vok::test::countedRelease(block); }
