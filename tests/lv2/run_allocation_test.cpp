// Once instantiated and activated, run allocates and frees nothing, whatever the block size,
// the time events and the control values. The test program replaces the C allocator and the
// page mapping calls, which every C++ allocation and every buffer of the effect ends in.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <vector>

#include "lv2/Lv2Rig.h"
#include "lv2/Renders.h"

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* pointer);
}

namespace {

std::atomic<bool> counting{false};
std::atomic<long> callsSeen{0};

void counted() {
    if (counting.load(std::memory_order_relaxed)) callsSeen.fetch_add(1, std::memory_order_relaxed);
}

template <typename Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

void* malloc(size_t size) noexcept {
    counted();
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) noexcept {
    counted();
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, size_t size) noexcept {
    counted();
    return __libc_realloc(pointer, size);
}

void* aligned_alloc(size_t alignment, size_t size) noexcept {
    counted();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) noexcept {
    counted();
    *out = __libc_memalign(alignment, size);
    return *out == nullptr ? ENOMEM : 0;
}

void free(void* pointer) noexcept {
    if (pointer != nullptr) counted();
    __libc_free(pointer);
}

void* mmap(void* address, size_t length, int protection, int flags, int fd, off_t offset) noexcept {
    counted();
    using Mmap = void* (*)(void*, size_t, int, int, int, off_t);
#ifdef __USE_FILE_OFFSET64
    static const Mmap real = next<Mmap>("mmap64");
#else
    static const Mmap real = next<Mmap>("mmap");
#endif
    return real(address, length, protection, flags, fd, offset);
}

int munmap(void* address, size_t length) noexcept {
    counted();
    using Munmap = int (*)(void*, size_t);
    static const Munmap real = next<Munmap>("munmap");
    return real(address, length);
}

}  // extern "C"

namespace vok::test {
namespace {

// The allocator and mapping calls made while it lives.
class Counted {
public:
    Counted() {
        callsSeen.store(0);
        counting.store(true);
    }
    ~Counted() { counting.store(false); }
    long calls() const { return callsSeen.load(); }
};

constexpr uint32_t kRunSizes[] = {1, 64, 4096, 7, 4096, 64, 1};

TEST(RunAllocation, RunsWithTimeEventsAndControlChangesAllocateNothing) {
    Lv2Rig rig(kSampleRate);
    Stereo in = makePlucks(4096), out = silence(4096);
    rig.connectAudio(in.left.data(), in.right.data(), out.left.data(), out.right.data());
    rig.connectTime();
    rig.activate();

    Counted region;
    double beat = 0.0;
    for (int pass = 0; pass < 3; ++pass) {
        for (const uint32_t frames : kRunSizes) {
            rig.time.clear();
            rig.time.add({0, 1.0f, 90.0f + 10.0f * pass, beat});
            rig.time.add({frames / 2, 1.0f, 140.0f, beat + 0.5});
            // Link mode with every cell sounding, a new division and feedback at each run.
            rig.controls[2] = static_cast<float>(pass % 2);
            for (uint32_t k = 4; k < 20; ++k) rig.controls[k] = 10.0f * pass + static_cast<float>(k);
            rig.controls[20] = static_cast<float>(frames % 12);
            rig.controls[21] = 30.0f + static_cast<float>(frames % 60);
            rig.run(frames);
            beat += 1.0;
        }
    }
    EXPECT_EQ(region.calls(), 0);
    EXPECT_TRUE(allFinite(out));
}

TEST(RunAllocation, ActivatingAgainAllocatesNothing) {
    Lv2Rig rig(kSampleRate);
    Stereo in = makePlucks(512), out = silence(512);
    rig.connectAudio(in.left.data(), in.right.data(), out.left.data(), out.right.data());
    rig.activate();
    rig.run(512);
    Counted region;
    rig.activate();
    rig.run(512);
    EXPECT_EQ(region.calls(), 0);
}

// The count itself works: an instance's buffers are allocated when it is made.
TEST(RunAllocation, InstantiatingIsCounted) {
    Counted region;
    Lv2Rig rig(kSampleRate);
    EXPECT_GT(region.calls(), 0);
}

}  // namespace
}  // namespace vok::test
