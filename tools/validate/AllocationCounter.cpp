// Two ways to see every heap allocation of the process, the plug-in's included
// (it calls the C library's allocator, which the executable's definitions
// interpose): under a sanitizer, whose allocator replaces the C library's, its
// allocation hooks; otherwise malloc and friends defined here, forwarding to the
// C library's own entry points, and operator new and delete on top of them.
#include "AllocationCounter.h"
#include "SanitizerBuild.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include <malloc.h>

namespace {

// Constant-initialised, so reading them needs no allocation even inside malloc.
thread_local long tAllocations = 0;
// Process-wide, hence atomic: a block may be released by another thread than the one that
// allocated it.
std::atomic<long> gLiveBlocks{0};
std::atomic<long> gLiveBytes{0};

// A failed allocation still counts as a call made by this thread, but adds nothing to the live
// totals. Relaxed order is enough, since the counters guard no other data.
inline void noteAllocation(const volatile void* block, size_t bytes) {
    ++tAllocations;
    if (!block) return;
    gLiveBlocks.fetch_add(1, std::memory_order_relaxed);
    gLiveBytes.fetch_add(static_cast<long>(bytes), std::memory_order_relaxed);
}

// bytes must be measured as it was at allocation, or the live total drifts. Releasing null changes
// nothing.
inline void noteRelease(const volatile void* block, size_t bytes) {
    if (!block) return;
    gLiveBlocks.fetch_sub(1, std::memory_order_relaxed);
    gLiveBytes.fetch_sub(static_cast<long>(bytes), std::memory_order_relaxed);
}

}  // namespace

#if VALIDATE_SANITIZED

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                                         void (*freeHook)(const volatile void*));
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* block);

namespace {

void onMalloc(const volatile void* block, size_t bytes) { noteAllocation(block, bytes); }
// The hook receives only the pointer, so the size is asked from the sanitizer while the block is
// still known to it.
void onFree(const volatile void* block) {
    noteRelease(block, block ? __sanitizer_get_allocated_size(block) : 0);
}

// Installed during static initialisation; counting starts there. A result of zero means the hooks
// were refused, and allocationsCounted then reports false.
const bool gHooksInstalled = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;

}  // namespace

namespace validate {
bool allocationsCounted() { return gHooksInstalled; }
}  // namespace validate

#else

extern "C" {
// The C library's own entry points. Calling malloc from the malloc defined below would recurse
// without end.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void __libc_free(void* block);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);
void* __libc_pvalloc(size_t size);
}  // extern "C"

namespace {

// The allocator's real block size, which may exceed the request. Using it for both allocation and
// release makes the two cancel out without storing the requested size.
size_t usableSize(void* block) { return block ? malloc_usable_size(block) : 0; }

}  // namespace

extern "C" {

void* malloc(size_t size) noexcept {
    void* block = __libc_malloc(size);
    noteAllocation(block, usableSize(block));
    return block;
}

void* calloc(size_t count, size_t size) noexcept {
    void* block = __libc_calloc(count, size);
    noteAllocation(block, usableSize(block));
    return block;
}

// Handles the three meanings of realloc separately: a null block allocates, size 0 releases, and
// anything else resizes one live block.
void* realloc(void* block, size_t size) noexcept {
    if (!block) return malloc(size);
    // Measured now, because the old block may no longer exist after the call.
    const size_t before = usableSize(block);
    // Counted as a release only; the live block count drops by one and the thread's allocation
    // count stays as it is.
    if (size == 0) {
        noteRelease(block, before);
        return __libc_realloc(block, 0);
    }
    void* moved = __libc_realloc(block, size);
    ++tAllocations;  // one block stays alive, moved or not
    // Only the difference is added: growing from 24 to 40 usable bytes adds 16. On failure the old
    // block stays alive at its old size, so the total is left alone.
    if (moved) gLiveBytes.fetch_add(static_cast<long>(usableSize(moved)) - static_cast<long>(before));
    return moved;
}

void free(void* block) noexcept {
    // The size has to be read before the block is handed back.
    noteRelease(block, usableSize(block));
    __libc_free(block);
}

void* memalign(size_t alignment, size_t size) noexcept {
    void* block = __libc_memalign(alignment, size);
    noteAllocation(block, usableSize(block));
    return block;
}

// Goes through the memalign above, which does the counting, so the call is counted once.
void* aligned_alloc(size_t alignment, size_t size) noexcept { return memalign(alignment, size); }

int posix_memalign(void** result, size_t alignment, size_t size) noexcept {
    // The alignment must be a power of two no smaller than a pointer. For 24, 24 & 23 is 16, so it
    // is rejected; for 32, 32 & 31 is 0. On either error *result is left untouched.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* block = memalign(alignment, size);
    if (!block) return ENOMEM;
    *result = block;
    return 0;
}

void* valloc(size_t size) noexcept {
    void* block = __libc_valloc(size);
    noteAllocation(block, usableSize(block));
    return block;
}

void* pvalloc(size_t size) noexcept {
    void* block = __libc_pvalloc(size);
    noteAllocation(block, usableSize(block));
    return block;
}
}  // extern "C"

namespace {

// Counted by malloc, so operator new must not count again. A size of 0 is raised to 1 because
// operator new has to return a non-null pointer even then.
void* allocateOrThrow(std::size_t size) {
    void* block = malloc(size ? size : 1);
    if (!block) throw std::bad_alloc();
    return block;
}

void* allocateAlignedOrThrow(std::size_t size, std::align_val_t alignment) {
    void* block = memalign(static_cast<size_t>(alignment), size ? size : 1);
    if (!block) throw std::bad_alloc();
    return block;
}

}  // namespace

void* operator new(std::size_t size) { return allocateOrThrow(size); }
void* operator new[](std::size_t size) { return allocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return malloc(size ? size : 1); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return malloc(size ? size : 1); }
void* operator new(std::size_t size, std::align_val_t alignment) {
    return allocateAlignedOrThrow(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return allocateAlignedOrThrow(size, alignment);
}
// Every form of delete ends in free, which also accepts blocks from memalign. The size and
// alignment arguments are not needed, as the allocator knows its own blocks.
void operator delete(void* block) noexcept { free(block); }
void operator delete[](void* block) noexcept { free(block); }
void operator delete(void* block, std::size_t) noexcept { free(block); }
void operator delete[](void* block, std::size_t) noexcept { free(block); }
void operator delete(void* block, std::align_val_t) noexcept { free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { free(block); }

namespace validate {
bool allocationsCounted() { return true; }
}  // namespace validate

#endif

namespace validate {

// Needs no synchronisation, since the counter belongs to the calling thread. Take the difference
// of two readings on the same thread.
long threadAllocations() { return tAllocations; }

// A momentary value: other threads may allocate or free while it is read.
long liveBlocks() { return gLiveBlocks.load(std::memory_order_relaxed); }

long liveBytes() { return gLiveBytes.load(std::memory_order_relaxed); }

}  // namespace validate
