// A zero-filled float array owned by one DSP record. Large arrays come from
// fresh anonymous pages, so a buffer costs resident memory only where it has
// been written; small ones come from calloc. Allocation failure throws
// std::bad_alloc and leaves the buffer as it was.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

namespace vok {

class ZeroedBuffer {
public:
    ZeroedBuffer() = default;
    ~ZeroedBuffer() { release(); }
    ZeroedBuffer(const ZeroedBuffer&) = delete;
    ZeroedBuffer& operator=(const ZeroedBuffer&) = delete;

    // Replaces the contents by `count` zeros.
    void allocate(size_t count) {
        float* fresh = nullptr;
        bool mapped = false;
        const size_t bytes = count * sizeof(float);
        if (bytes >= kMapThreshold) {
            void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p == MAP_FAILED) throw std::bad_alloc();
            fresh = static_cast<float*>(p);
            mapped = true;
        } else if (count > 0) {
            fresh = static_cast<float*>(std::calloc(count, sizeof(float)));
            if (!fresh) throw std::bad_alloc();
        }
        release();
        storage = fresh;
        length = count;
        isMapped = mapped;
    }

    // Zeroes `count` samples from `first` on (the caller keeps it in range).
    void clear(size_t first, size_t count) {
        if (count > 0) std::memset(storage + first, 0, count * sizeof(float));
    }

    float* data() { return storage; }
    const float* data() const { return storage; }
    size_t size() const { return length; }
    float& operator[](size_t i) { return storage[i]; }
    const float& operator[](size_t i) const { return storage[i]; }

private:
    static constexpr size_t kMapThreshold = 64 * 1024;

    void release() {
        if (storage) {
            if (isMapped)
                munmap(storage, length * sizeof(float));
            else
                std::free(storage);
        }
        storage = nullptr;
        length = 0;
        isMapped = false;
    }

    float* storage = nullptr;
    size_t length = 0;
    bool isMapped = false;
};

}  // namespace vok
