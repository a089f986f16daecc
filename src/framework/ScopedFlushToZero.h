// Saves the floating-point control register, switches denormal results to
// zero for the guard's lifetime and restores the saved value on every exit,
// exceptions included. The only place with per-processor code.
#pragma once

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace vok {

class ScopedFlushToZero {
public:
    ScopedFlushToZero() : saved(read()) { write(saved | kFlushBits); }
    ~ScopedFlushToZero() { write(saved); }

    ScopedFlushToZero(const ScopedFlushToZero&) = delete;
    ScopedFlushToZero& operator=(const ScopedFlushToZero&) = delete;

#if defined(__aarch64__)
    using Register = uint64_t;
    static constexpr Register kFlushBits = Register(1) << 24;  // FPCR.FZ
    static Register read() {
        Register value;
        __asm__ __volatile__("mrs %0, fpcr" : "=r"(value));
        return value;
    }
    static void write(Register value) { __asm__ __volatile__("msr fpcr, %0" : : "r"(value)); }
#elif defined(__arm__)
    using Register = uint32_t;
    static constexpr Register kFlushBits = Register(1) << 24;  // FPSCR.FZ
    static Register read() {
        Register value;
        __asm__ __volatile__("vmrs %0, fpscr" : "=r"(value));
        return value;
    }
    static void write(Register value) { __asm__ __volatile__("vmsr fpscr, %0" : : "r"(value)); }
#elif defined(__x86_64__) || defined(__i386__)
    using Register = uint32_t;
    static constexpr Register kFlushBits = 0x8040;  // MXCSR flush-to-zero | denormals-are-zero
    static Register read() { return _mm_getcsr(); }
    static void write(Register value) { _mm_setcsr(value); }
#else
#error "no flush-to-zero switch for this processor"
#endif

private:
    Register saved;
};

}  // namespace vok
