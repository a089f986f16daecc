// Reads the sound files that the LV2 hosts wrote, as the tests of tests/lv2hosts need them.
//
//   wav_check write FILE SECONDS
//                         a stereo 32-bit float input at 48 kHz: noise bursts and a decaying
//                         tone, the right channel unlike the left, silence in the last third
//   wav_check same A B    exit 0 when A and B hold the same samples (same channels, rate and
//                         length, every float bit for bit); otherwise tells where they part
//   wav_check echo FILE   for a recording whose first channel is what went into the plug-in and
//                         whose others are what came out: exit 0 when the output sounds, and
//                         sounds also where the input is silent (the echoes)
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Sound {
    SF_INFO info{};
    std::vector<float> samples;  // interleaved
};

bool readSound(const char* path, Sound& sound) {
    SNDFILE* file = sf_open(path, SFM_READ, &sound.info);
    if (file == nullptr) {
        std::fprintf(stderr, "wav_check: cannot read %s: %s\n", path, sf_strerror(nullptr));
        return false;
    }
    sound.samples.resize(static_cast<size_t>(sound.info.frames) *
                         static_cast<size_t>(sound.info.channels));
    const sf_count_t got = sf_readf_float(file, sound.samples.data(), sound.info.frames);
    sf_close(file);
    if (got != sound.info.frames) {
        std::fprintf(stderr, "wav_check: short read from %s\n", path);
        return false;
    }
    return true;
}

int write(const char* path, double seconds) {
    SF_INFO info{};
    info.channels = 2;
    info.samplerate = 48000;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    const size_t frames = static_cast<size_t>(seconds * info.samplerate);
    std::vector<float> samples(frames * 2, 0.0f);
    uint32_t noise = 12345u;
    for (size_t f = 0; f < frames * 2 / 3; ++f) {
        const double t = static_cast<double>(f) / info.samplerate;
        const double sinceBurst = std::fmod(t, 0.3);
        const double tone = 0.3 * std::exp(-6.0 * sinceBurst);
        for (size_t c = 0; c < 2; ++c) {
            noise = noise * 1664525u + 1013904223u;
            const double burst = sinceBurst < 0.02 ? (noise >> 8) / 16777216.0 - 0.5 : 0.0;
            const double pitch = c == 0 ? 440.0 : 554.37;
            samples[f * 2 + c] = static_cast<float>(burst + tone * std::sin(2.0 * M_PI * pitch * t));
        }
    }
    SNDFILE* file = sf_open(path, SFM_WRITE, &info);
    if (file == nullptr) {
        std::fprintf(stderr, "wav_check: cannot write %s: %s\n", path, sf_strerror(nullptr));
        return 2;
    }
    const sf_count_t written = sf_writef_float(file, samples.data(), static_cast<sf_count_t>(frames));
    sf_close(file);
    return written == static_cast<sf_count_t>(frames) ? 0 : 2;
}

int same(const char* pathA, const char* pathB) {
    Sound a, b;
    if (!readSound(pathA, a) || !readSound(pathB, b)) return 2;
    if (a.info.channels != b.info.channels || a.info.samplerate != b.info.samplerate ||
        a.info.frames != b.info.frames) {
        std::printf("different shape: %d channels at %d Hz, %lld frames against %d at %d Hz, %lld\n",
                    a.info.channels, a.info.samplerate, static_cast<long long>(a.info.frames),
                    b.info.channels, b.info.samplerate, static_cast<long long>(b.info.frames));
        return 1;
    }
    // Compared as bits, so that -0.0 against 0.0 or a NaN counts as a difference.
    size_t differing = 0, first = 0;
    double largest = 0.0;
    for (size_t i = 0; i < a.samples.size(); ++i) {
        if (std::memcmp(&a.samples[i], &b.samples[i], sizeof(float)) == 0) continue;
        if (differing++ == 0) first = i;
        const double gap = std::fabs(static_cast<double>(a.samples[i]) - b.samples[i]);
        if (!(gap <= largest)) largest = gap;
    }
    const size_t channels = static_cast<size_t>(a.info.channels);
    if (differing == 0) {
        std::printf("identical: %lld frames of %zu channels\n", static_cast<long long>(a.info.frames),
                    channels);
        return 0;
    }
    std::printf("%zu of %zu samples differ, the first at frame %zu (%.4f s), channel %zu; "
                "largest difference %g\n",
                differing, a.samples.size(), first / channels,
                static_cast<double>(first / channels) / a.info.samplerate, first % channels, largest);
    return 1;
}

int echo(const char* path) {
    Sound sound;
    if (!readSound(path, sound)) return 2;
    const size_t channels = static_cast<size_t>(sound.info.channels);
    if (channels < 2) {
        std::printf("%s has %zu channel; it needs the input and at least one output\n", path, channels);
        return 1;
    }
    double inputPeak = 0.0, outputPeak = 0.0, peakWhereSilent = 0.0;
    size_t silentFrames = 0;
    for (size_t f = 0; f < static_cast<size_t>(sound.info.frames); ++f) {
        const float* frame = &sound.samples[f * channels];
        const double in = std::fabs(frame[0]);
        inputPeak = std::fmax(inputPeak, in);
        for (size_t c = 1; c < channels; ++c) {
            const double out = std::fabs(frame[c]);
            if (!std::isfinite(out)) {
                std::printf("output channel %zu is not finite at frame %zu\n", c, f);
                return 1;
            }
            outputPeak = std::fmax(outputPeak, out);
            if (in == 0.0) peakWhereSilent = std::fmax(peakWhereSilent, out);
        }
        if (in == 0.0) ++silentFrames;
    }
    std::printf("input peak %.4f, output peak %.4f, output peak where the input is silent %.4f "
                "(%zu of %lld frames)\n",
                inputPeak, outputPeak, peakWhereSilent, silentFrames,
                static_cast<long long>(sound.info.frames));
    // An echo 6 dB or more below the dry sound is still far above 0.001 (-60 dBFS).
    return inputPeak > 0.01 && peakWhereSilent > 0.001 && silentFrames > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "write" && argc == 4) return write(argv[2], std::atof(argv[3]));
    if (command == "same" && argc == 4) return same(argv[2], argv[3]);
    if (command == "echo" && argc == 3) return echo(argv[2]);
    std::fprintf(stderr, "usage: wav_check write FILE SECONDS | same A.wav B.wav | echo RECORDING.wav\n");
    return 2;
}
