// The flush-to-zero guard on the processor this test runs on.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "framework/ScopedFlushToZero.h"
#include "framework/TestPlugin.h"

namespace vok {
namespace {

// Volatile so that the products are computed at run time, in the mode in force.
volatile float tiny = 1.0e-20f;
// The product is about 1e-39: below the smallest normal float, near 1.18e-38, yet far above the
// smallest subnormal, near 1.4e-45. So it is nonzero unless results are flushed.
volatile float small = 1.0e-19f;

float subnormalProduct() { return tiny * small; }

// The mode bits of the register; comparisons and inexact results change its
// condition and sticky exception flags on the way, which say nothing about the mode.
ScopedFlushToZero::Register mode() {
#if defined(__arm__)
    return ScopedFlushToZero::read() & 0x07FFFF00u;
#elif defined(__x86_64__) || defined(__i386__)
    // Keeps bits 6 to 15; the six sticky exception flags below them would change with ordinary
    // arithmetic.
    return ScopedFlushToZero::read() & 0xFFC0u;
#else
    return ScopedFlushToZero::read();
#endif
}

TEST(ScopedFlushToZero, SubnormalResultsAreFlushedOnlyInsideTheGuard) {
    const float before = subnormalProduct();
    // Both assertions are preconditions: on a thread that already flushes, the comparisons after
    // the guard would prove nothing.
    ASSERT_NE(before, 0.0f);
    ASSERT_EQ(std::fpclassify(before), FP_SUBNORMAL);
    float inside;
    {
        // The inner braces set the guard's lifetime; its destructor has run before the product is
        // computed again.
        ScopedFlushToZero guard;
        inside = subnormalProduct();
    }
    EXPECT_EQ(inside, 0.0f);
    EXPECT_EQ(subnormalProduct(), before);
}

TEST(ScopedFlushToZero, RestoresTheSavedRegister) {
    const ScopedFlushToZero::Register saved = mode();
    {
        ScopedFlushToZero guard;
        // Masking with the same bits on both sides demands that all of them are set, not just one.
        EXPECT_EQ(mode() & ScopedFlushToZero::kFlushBits, ScopedFlushToZero::kFlushBits);
        {
            // Built while flushing is already on, so it has to save and put back that state
            // instead of simply clearing the bits.
            ScopedFlushToZero nested;
        }
        EXPECT_EQ(mode() & ScopedFlushToZero::kFlushBits, ScopedFlushToZero::kFlushBits)
            << "a nested guard restores the outer mode";
    }
    EXPECT_EQ(mode(), saved);
}

TEST(ScopedFlushToZero, RestoresTheRegisterWhenLeftByAnException) {
    const ScopedFlushToZero::Register saved = mode();
    try {
        ScopedFlushToZero guard;
        // Unwinding destroys the guard before the handler is entered, so the mode is already back
        // when the test continues.
        throw std::runtime_error("leave the block");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(mode(), saved);
    EXPECT_NE(subnormalProduct(), 0.0f);
}

TEST(ScopedFlushToZero, EveryBlockRunsFlushedAndTheHostModeComesBack) {
    test::TestPlugin plugin;
    // The product can be 0 or about 1e-39 but never -1, so a hook that was not called fails the
    // checks below.
    float insidePrepare = -1.0f;
    float insideProcess = -1.0f;
    // The plugin has not been resumed, so its first block also runs the prepare hook, and that
    // must be inside the guard too.
    plugin.onPrepare = [&] { insidePrepare = subnormalProduct(); };
    plugin.onProcess = [&](const ProcessContext&) { insideProcess = subnormalProduct(); };
    const ScopedFlushToZero::Register saved = mode();
    float left[4] = {}, right[4] = {};
    float* buffers[2] = {left, right};
    plugin.processBlock(buffers, buffers, 4, nullptr);
    EXPECT_EQ(insidePrepare, 0.0f);
    EXPECT_EQ(insideProcess, 0.0f);
    EXPECT_EQ(mode(), saved);
    EXPECT_NE(subnormalProduct(), 0.0f);
}

TEST(ScopedFlushToZero, ModeComesBackWhenProcessThrows) {
    test::TestPlugin plugin;
    // The exception has to pass through processBlock to the caller, with the host's mode restored
    // on the way out.
    plugin.onProcess = [](const ProcessContext&) { throw std::runtime_error("failed block"); };
    const ScopedFlushToZero::Register saved = mode();
    float left[4] = {}, right[4] = {};
    float* buffers[2] = {left, right};
    EXPECT_THROW(plugin.processBlock(buffers, buffers, 4, nullptr), std::runtime_error);
    EXPECT_EQ(mode(), saved);
}

}  // namespace
}  // namespace vok
