// Input audio read with libsndfile, in whatever format it understands.
#pragma once

#include <sndfile.h>

#include <string>

#include "AudioSource.h"

namespace vrender {

class SoundFileSource : public AudioSource {
public:
    // Throws ToolError for a missing, unreadable or unsupported file.
    explicit SoundFileSource(const std::string& path);
    ~SoundFileSource() override;
    SoundFileSource(const SoundFileSource&) = delete;
    SoundFileSource& operator=(const SoundFileSource&) = delete;

    int channels() const override { return info.channels; }
    int sampleRate() const override { return info.samplerate; }
    int64_t expectedFrames() const override;
    size_t read(float* interleaved, size_t frames) override;

    int format() const { return info.format; }

    // Once read to its end: why the file held less than its header announced ("its header
    // announces ...; N frames were read"), or "" when it held all of it.
    std::string shortfall();

private:
    std::string path;
    SF_INFO info{};
    SNDFILE* file = nullptr;
    int64_t framesRead = 0;
};

}  // namespace vrender
