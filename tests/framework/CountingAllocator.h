// Replaces the C allocator and the page mapping calls of a test program with counting
// versions: every allocation and release, C or C++ (operator new and delete end here), and
// every page mapping passes through them. Include it in exactly one source of a test program.
#pragma once

#include <dlfcn.h>
#include <sys/mman.h>

#include <atomic>
#include <cerrno>
#include <cstddef>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* pointer);
}

namespace vok::test {

inline std::atomic<bool> countingAllocations{false};
inline std::atomic<long> allocatorCalls{0};

inline void noteAllocatorCall() {
    if (countingAllocations.load(std::memory_order_relaxed))
        allocatorCalls.fetch_add(1, std::memory_order_relaxed);
}

// Counts the allocator and mapping calls made while it lives.
class CountedRegion {
public:
    CountedRegion() {
        allocatorCalls.store(0);
        countingAllocations.store(true);
    }
    ~CountedRegion() { countingAllocations.store(false); }
    long calls() const { return allocatorCalls.load(); }
};

}  // namespace vok::test

extern "C" {

void* malloc(size_t size) noexcept {
    vok::test::noteAllocatorCall();
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) noexcept {
    vok::test::noteAllocatorCall();
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, size_t size) noexcept {
    vok::test::noteAllocatorCall();
    return __libc_realloc(pointer, size);
}

void free(void* pointer) noexcept {
    if (pointer != nullptr) vok::test::noteAllocatorCall();
    __libc_free(pointer);
}

void* memalign(size_t alignment, size_t size) noexcept {
    vok::test::noteAllocatorCall();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) noexcept {
    vok::test::noteAllocatorCall();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) noexcept {
    vok::test::noteAllocatorCall();
    void* p = __libc_memalign(alignment, size);
    if (p == nullptr) return ENOMEM;
    *out = p;
    return 0;
}

void* mmap(void* address, size_t length, int protection, int flags, int fd, off_t offset) noexcept {
    vok::test::noteAllocatorCall();
    using Mmap = void* (*)(void*, size_t, int, int, int, off_t);
#ifdef __USE_FILE_OFFSET64
    static const Mmap next = reinterpret_cast<Mmap>(dlsym(RTLD_NEXT, "mmap64"));
#else
    static const Mmap next = reinterpret_cast<Mmap>(dlsym(RTLD_NEXT, "mmap"));
#endif
    return next(address, length, protection, flags, fd, offset);
}

int munmap(void* address, size_t length) noexcept {
    vok::test::noteAllocatorCall();
    using Munmap = int (*)(void*, size_t);
    static const Munmap next = reinterpret_cast<Munmap>(dlsym(RTLD_NEXT, "munmap"));
    return next(address, length);
}

}  // extern "C"
