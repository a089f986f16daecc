// The fixed stereo test signal of the agreement renders. Only additions and
// multiplications of single-precision floats and integer noise, so that every
// target computes the same samples bit for bit without any library function.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace agreement {

struct TestSignal {
    std::vector<float> left, right;
};

// `frames` frames at 48 kHz: a plucked tone and noise hits every half second, a loud
// passage from 5 to 6 s that drives the saturating voicings and the soft clip, and
// silence over the last 2.5 s for the tails.
inline TestSignal makeTestSignal(size_t frames) {
    TestSignal signal{std::vector<float>(frames, 0.0f), std::vector<float>(frames, 0.0f)};
    // A 330 Hz sine from the recurrence sin((n+1)w) = 2cos(w)sin(nw) - sin((n-1)w), with
    // cos(w) and sin(w) for w = 2*pi*330/48000 written out.
    const float twoCos = 2.0f * 0.99906716f;
    float previous = 0.0f, current = 0.043183466f;
    uint32_t noise = 0x1234567u;
    float toneLevel = 0.0f, noiseLevel = 0.0f;
    const size_t hitEvery = 24000, loudFrom = 240000, loudTo = 288000,
                 quietFrom = frames > 120000 ? frames - 120000 : 0;
    for (size_t i = 0; i < frames; ++i) {
        if (i % hitEvery == 0 && i < quietFrom) {
            toneLevel = 0.6f;
            noiseLevel = (i / hitEvery) % 2 ? 0.5f : 0.25f;
        }
        const float next = twoCos * current - previous;
        previous = current;
        current = next;
        noise = noise * 1664525u + 1013904223u;
        const float white = static_cast<float>(static_cast<int32_t>(noise)) * (1.0f / 2147483648.0f);
        const float boost = i >= loudFrom && i < loudTo ? 2.5f : 1.0f;
        const float tone = toneLevel * current;
        signal.left[i] = boost * (tone + noiseLevel * white);
        signal.right[i] = boost * (0.7f * tone - noiseLevel * white);
        toneLevel *= 0.99985f;
        noiseLevel *= 0.9990f;
        if (i >= quietFrom) {
            signal.left[i] = 0.0f;
            signal.right[i] = 0.0f;
        }
    }
    return signal;
}

}  // namespace agreement
