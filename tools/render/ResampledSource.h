// Another source converted to a new sample rate with libsamplerate's best sinc converter.
#pragma once

#include <samplerate.h>

#include <exception>
#include <vector>

#include "AudioSource.h"

namespace vrender {

class ResampledSource : public AudioSource {
public:
    // Throws ToolError when the converter cannot be set up.
    ResampledSource(AudioSource& input, int rate);
    ~ResampledSource() override;
    ResampledSource(const ResampledSource&) = delete;
    ResampledSource& operator=(const ResampledSource&) = delete;

    int channels() const override { return input.channels(); }
    int sampleRate() const override { return rate; }
    int64_t expectedFrames() const override;
    size_t read(float* interleaved, size_t frames) override;

private:
    static long supply(void* self, float** data);

    AudioSource& input;
    int rate;
    double ratio;
    SRC_STATE* state = nullptr;
    std::vector<float> buffer;
    std::exception_ptr failure;  // an exception must not unwind through the C library
};

}  // namespace vrender
