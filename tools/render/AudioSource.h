// Where the render reads its input: a sound file, a resampled stream or audio made in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace vrender {

class AudioSource {
public:
    virtual ~AudioSource() = default;
    virtual int channels() const = 0;
    virtual int sampleRate() const = 0;
    // Frames the source will deliver, or 0 when that is not known in advance.
    virtual int64_t expectedFrames() const = 0;
    // Fills up to `frames` interleaved frames; fewer only at the end of the source.
    virtual size_t read(float* interleaved, size_t frames) = 0;
};

class MemorySource : public AudioSource {
public:
    MemorySource(std::vector<float> interleaved, int channels, int rate)
        : samples(std::move(interleaved)), channelCount(channels), rate(rate) {}

    int channels() const override { return channelCount; }
    int sampleRate() const override { return rate; }
    int64_t expectedFrames() const override {
        return static_cast<int64_t>(samples.size() / static_cast<size_t>(channelCount));
    }
    size_t read(float* interleaved, size_t frames) override {
        const size_t c = static_cast<size_t>(channelCount);
        const size_t available = samples.size() / c - position;
        const size_t n = frames < available ? frames : available;
        for (size_t i = 0; i < n * c; ++i) interleaved[i] = samples[position * c + i];
        position += n;
        return n;
    }

private:
    std::vector<float> samples;
    int channelCount;
    int rate;
    size_t position = 0;
};

}  // namespace vrender
