// A call's reads at a delay that stands still, taken in one run per line,
// must be the frame-by-frame interpolated reads bit for bit wherever the run
// is taken, and the run must be refused where the frame-by-frame positions do
// not move on by whole slots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/dsp/DelayLine.h"

namespace vok {
namespace {

struct Ring {
    std::vector<float> samples;
    int32_t mask;

    Ring(int32_t size, uint32_t seed) : samples(static_cast<size_t>(size)), mask(size - 1) {
        uint32_t state = seed;
        for (float& s : samples) {
            state = state * 1664525u + 1013904223u;
            s = static_cast<float>(state >> 8) / 16777216.0f - 0.5f;
        }
    }

    float frameRead(int32_t writeIndex, float delay) const {
        DelayTap tap{const_cast<float*>(samples.data()), mask, writeIndex};
        return tap.read(delay);
    }
};

struct Counts {
    int taken = 0;
    int refused = 0;
};

// Runs one call of a left and a right line, the right one read 1.5 times as
// far back (as Split does) or as far as the left, and, when the run is taken,
// compares every frame of both.
void check(const Ring& left, const Ring& right, int32_t first, float delay, int32_t frames,
           Counts& counts) {
    for (float rightDelay : {delay, 1.5f * delay}) {
        float run[128];
        if (!readSteady(left.samples.data(), right.samples.data(), left.mask, first, delay,
                        rightDelay, frames, run)) {
            ++counts.refused;
            continue;
        }
        ++counts.taken;
        for (int32_t k = 0; k < frames; ++k) {
            const float expected[2] = {left.frameRead(first + k, delay),
                                       right.frameRead(first + k, rightDelay)};
            ASSERT_EQ(std::memcmp(&run[2 * k], expected, sizeof expected), 0)
                << "first " << first << " delay " << delay << " frame " << k;
        }
    }
}

TEST(SteadyRead, EqualsTheFrameByFrameReads) {
    const Ring ring(1 << 18, 12345u);
    const Ring other(1 << 18, 54321u);
    Counts counts;
    // Delays from the shortest to the three seconds of a 48 kHz line, with
    // fractions of every size, read from write positions all over the ring:
    // positions negative (the read wraps back to the ring's end), crossing
    // zero and the powers of two within a call, and runs that pass the ring's
    // end.
    std::vector<float> delays = {32.0f, 33.5f, 64.25f, 1000.0f, 9000.0f, 144000.0f};
    uint32_t state = 777u;
    for (int n = 0; n < 300; ++n) {
        state = state * 1664525u + 1013904223u;
        delays.push_back(32.0f + static_cast<float>(state >> 8) / 16777216.0f * 144000.0f);
    }
    for (int e = 5; e <= 17; ++e) {
        const float d = std::ldexp(1.0f, e);
        for (float near : {std::nextafter(d, 0.0f), d, std::nextafter(d, 1e9f), d + 0.3f})
            delays.push_back(near);
    }
    for (float delay : delays) {
        const int32_t whole = static_cast<int32_t>(delay);
        for (int32_t first : {0, 17, whole - 70, whole - 40, whole - 1, whole, whole + 1,
                              whole + 30, 2 * whole, (1 << 18) - 64, (1 << 18) - 40}) {
            const int32_t at = first & ring.mask;
            for (int32_t frames : {1, 7, 64}) check(ring, other, at, delay, frames, counts);
        }
        // Write positions where float(first) - delay lands just below and
        // above a power of two.
        for (int e = 1; e <= 17; ++e) {
            const int32_t target = static_cast<int32_t>(delay + std::ldexp(1.0f, e));
            for (int32_t off = -66; off <= 2; off += 4) {
                const int32_t first = target + off;
                if (first >= 0 && first <= ring.mask) check(ring, other, first, delay, 64, counts);
            }
        }
    }
    EXPECT_GT(counts.taken, 1000);
    EXPECT_GT(counts.refused, 100);
}

TEST(SteadyRead, RefusesAWriteThatWrapsDuringTheCall) {
    const Ring ring(1024, 1u);
    float run[128];
    const float* s = ring.samples.data();
    EXPECT_FALSE(readSteady(s, s, ring.mask, 1000, 300.0f, 300.0f, 64, run));
    EXPECT_TRUE(readSteady(s, s, ring.mask, 960, 300.0f, 300.0f, 64, run));
}

}  // namespace
}  // namespace vok
