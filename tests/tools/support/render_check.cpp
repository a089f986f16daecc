// Test helper for vesperine-render and the LV2 hosts: writes test inputs, describes and
// compares sound files, and processes an input through a plug-in directly (its own host loop,
// one block size from frame 0, silence after the input) to compare the result with what the
// render tool wrote.
//
//   render_check write-input OUT.wav CHANNELS RATE SECONDS float|pcm16
//   render_check describe FILE
//   render_check same A B      exit 0 when A and B hold the same samples (same channels, rate and
//                              length, every float bit for bit); otherwise tells where they part
//   render_check echo FILE     for a recording whose first channel is what went into the plug-in
//                              and whose others are what came out: exit 0 when the output sounds,
//                              also where the input is silent (the echoes)
//   render_check trails FILE   for a recording like echo's, started just after the plug-in was
//                              bypassed: exit 0 when the echoes already sounding go on and fade
//                              while the input passes, and from some frame on, with at least two
//                              sounds of the input after it, every output is the input exactly
//   render_check compare PLUGIN IN.wav RENDERED.wav [--block N] [--tempo BPM] [--program N]
//                        [--text INDEX=TEXT ...] [--then-quiet SECONDS] [--tail-cap FRAMES]
//
// compare --then-quiet goes on processing silence for SECONDS after the rendered end and fails
// unless all of it stays below -90 dBFS: the point where the tool ended the tail. With
// --tail-cap the check stops where the tail reaches that many frames after the input.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/LoadedPlugin.h"

namespace {

struct Audio {
    SF_INFO info{};
    std::vector<float> samples;  // interleaved
    size_t frames() const { return samples.size() / static_cast<size_t>(info.channels); }
};

Audio readAudio(const std::string& path) {
    Audio audio;
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &audio.info);
    if (!file) throw std::runtime_error("cannot read " + path + ": " + sf_strerror(nullptr));
    audio.samples.resize(static_cast<size_t>(audio.info.frames) * static_cast<size_t>(audio.info.channels));
    const sf_count_t got = sf_readf_float(file, audio.samples.data(), audio.info.frames);
    sf_close(file);
    if (got != audio.info.frames) throw std::runtime_error("short read from " + path);
    return audio;
}

// Noise bursts every quarter second over a quiet tone for 60 % of the length, then silence.
int writeInput(const std::string& path, int channels, int rate, double seconds, const std::string& kind) {
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = SF_FORMAT_WAV | (kind == "pcm16" ? SF_FORMAT_PCM_16 : SF_FORMAT_FLOAT);
    const size_t frames = static_cast<size_t>(seconds * rate);
    std::vector<float> samples(frames * static_cast<size_t>(channels));
    uint32_t state = 12345u;
    for (size_t f = 0; f < frames; ++f) {
        const double t = static_cast<double>(f) / rate;
        if (t >= 0.6 * seconds) break;
        const double inBurst = std::fmod(t, 0.25);
        for (int c = 0; c < channels; ++c) {
            state = state * 1664525u + 1013904223u;
            const double noise = static_cast<double>(state >> 8) / 8388608.0 - 1.0;
            const double burst = inBurst < 0.03 ? 0.5 * noise * (1.0 - inBurst / 0.03) : 0.0;
            const double tone = 0.1 * std::sin(2 * M_PI * (330.0 + 110.0 * c) * t);
            samples[f * static_cast<size_t>(channels) + static_cast<size_t>(c)] = static_cast<float>(burst + tone);
        }
    }
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
    sf_writef_float(file, samples.data(), static_cast<sf_count_t>(frames));
    sf_close(file);
    return 0;
}

int describe(const std::string& path) {
    const Audio audio = readAudio(path);
    SF_FORMAT_INFO major{}, subtype{};
    major.format = audio.info.format & SF_FORMAT_TYPEMASK;
    subtype.format = audio.info.format & SF_FORMAT_SUBMASK;
    sf_command(nullptr, SFC_GET_FORMAT_INFO, &major, sizeof major);
    sf_command(nullptr, SFC_GET_FORMAT_INFO, &subtype, sizeof subtype);
    float peak = 0.0f, last = 0.0f;
    const size_t c = static_cast<size_t>(audio.info.channels);
    for (size_t i = 0; i < audio.samples.size(); ++i) {
        peak = std::fmax(peak, std::fabs(audio.samples[i]));
        if (i >= audio.samples.size() - c) last = std::fmax(last, std::fabs(audio.samples[i]));
    }
    std::printf("channels=%d rate=%d frames=%zu major=%s subtype=%s peak=%.6g last=%.6g\n",
                audio.info.channels, audio.info.samplerate, audio.frames(), major.extension,
                subtype.name, static_cast<double>(peak), static_cast<double>(last));
    return 0;
}

int same(const std::string& pathA, const std::string& pathB) {
    const Audio a = readAudio(pathA), b = readAudio(pathB);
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
        std::printf("identical: %zu frames of %zu channels\n", a.frames(), channels);
        return 0;
    }
    std::printf("%zu of %zu samples differ, the first at frame %zu (%.4f s), channel %zu; "
                "largest difference %g\n",
                differing, a.samples.size(), first / channels,
                static_cast<double>(first / channels) / a.info.samplerate, first % channels, largest);
    return 1;
}

int echo(const std::string& path) {
    const Audio sound = readAudio(path);
    const size_t channels = static_cast<size_t>(sound.info.channels);
    if (channels < 2) {
        std::printf("%s has %zu channel; it needs the input and at least one output\n", path.c_str(),
                    channels);
        return 1;
    }
    double inputPeak = 0.0, outputPeak = 0.0, peakWhereSilent = 0.0;
    size_t silentFrames = 0;
    for (size_t f = 0; f < sound.frames(); ++f) {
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
                "(%zu of %zu frames)\n",
                inputPeak, outputPeak, peakWhereSilent, silentFrames, sound.frames());
    // An echo 6 dB or more below the dry sound is still far above 0.001 (-60 dBFS).
    return inputPeak > 0.01 && peakWhereSilent > 0.001 && silentFrames > 0 ? 0 : 1;
}

int trails(const std::string& path) {
    const Audio sound = readAudio(path);
    const size_t channels = static_cast<size_t>(sound.info.channels);
    const size_t frames = sound.frames();
    if (channels < 2 || frames == 0) {
        std::printf("%s needs the input and at least one output\n", path.c_str());
        return 1;
    }
    const auto at = [&](size_t f, size_t c) { return sound.samples[f * channels + c]; };
    const auto passes = [&](size_t f) {
        for (size_t c = 1; c < channels; ++c)
            if (std::memcmp(&sound.samples[f * channels + c], &sound.samples[f * channels], sizeof(float)))
                return false;
        return true;
    };
    // From `from` on, every output is the input.
    size_t from = frames;
    while (from > 0 && passes(from - 1)) --from;
    size_t sounds = 0;
    for (size_t f = from; f < frames; ++f)
        if (at(f, 0) != 0.0f && (f == from || at(f - 1, 0) == 0.0f)) ++sounds;
    // What the outputs add to the input where the input is silent, over the first and the last
    // fifth of the stretch before `from`: the echoes, which must be there and fade.
    double first = 0.0, last = 0.0;
    for (size_t f = 0; f < from; ++f) {
        if (at(f, 0) != 0.0f) continue;
        for (size_t c = 1; c < channels; ++c) {
            const double added = std::fabs(at(f, c));
            if (f < from / 5) first = std::fmax(first, added);
            if (f >= from - from / 5) last = std::fmax(last, added);
        }
    }
    const double rate = sound.info.samplerate;
    std::printf("the input passes alone from %.3f s of %.3f s (%zu sounds after that); echoes where "
                "the input is silent: peak %.4f in the first fifth before, %.4f in the last\n",
                from / rate, frames / rate, sounds, first, last);
    return sounds >= 2 && first > 0.001 && last < first ? 0 : 1;
}

struct CompareOptions {
    int block = 512;
    double tempo = 120.0;
    int program = -1;
    double thenQuiet = 0.0;
    size_t tailCap = 0;  // 0: none
    std::vector<std::pair<int, std::string>> texts;
};

int compare(const std::string& pluginPath, const std::string& inPath, const std::string& renderedPath,
            const CompareOptions& o) {
    const Audio in = readAudio(inPath);
    const Audio rendered = readAudio(renderedPath);
    vhost::LoadedPlugin plugin(pluginPath);
    AEffect& e = *plugin.effect;
    if (rendered.info.channels != e.numOutputs || rendered.info.samplerate != in.info.samplerate) {
        std::printf("rendered file has %d channels at %d Hz, expected %d at %d Hz\n", rendered.info.channels,
                    rendered.info.samplerate, e.numOutputs, in.info.samplerate);
        return 1;
    }
    const double rate = in.info.samplerate;
    plugin.dispatch(effOpen);
    plugin.dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
    plugin.dispatch(effSetBlockSize, 0, o.block);
    if (o.program >= 0) plugin.dispatch(effSetProgram, 0, o.program);
    for (const auto& [index, text] : o.texts) {
        std::string t = text;
        if (plugin.dispatch(effString2Parameter, index, 0, &t[0]) != 1)
            throw std::runtime_error("parameter " + std::to_string(index) + " refused " + text);
    }
    plugin.dispatch(effMainsChanged, 0, 1);

    const size_t block = static_cast<size_t>(o.block);
    const size_t inChannels = static_cast<size_t>(in.info.channels);
    const size_t outChannels = static_cast<size_t>(e.numOutputs);
    std::vector<std::vector<float>> inBuf(static_cast<size_t>(e.numInputs), std::vector<float>(block));
    std::vector<std::vector<float>> outBuf(outChannels, std::vector<float>(block));
    std::vector<float*> inPtr, outPtr;
    for (auto& b : inBuf) inPtr.push_back(b.data());
    for (auto& b : outBuf) outPtr.push_back(b.data());

    auto& clock = vhost::hostClock();
    clock.play(rate, o.tempo);
    const size_t total = rendered.frames();
    size_t quietEnd = total + static_cast<size_t>(o.thenQuiet * rate);
    if (o.tailCap > 0) quietEnd = std::min(quietEnd, std::max(total, in.frames() + o.tailCap));
    const float threshold = static_cast<float>(std::pow(10.0, -90.0 / 20.0));
    for (size_t start = 0; start < quietEnd; start += block) {
        for (size_t k = 0; k < inBuf.size(); ++k)
            for (size_t f = 0; f < block; ++f) {
                const size_t at = start + f;
                inBuf[k][f] = at < in.frames() ? in.samples[at * inChannels + std::min(k, inChannels - 1)] : 0.0f;
            }
        clock.moveTo(static_cast<double>(start));
        plugin.process(inPtr.data(), outPtr.data(), static_cast<int32_t>(block));
        for (size_t f = 0; f < block && start + f < quietEnd; ++f)
            for (size_t c = 0; c < outChannels; ++c) {
                const float direct = outBuf[c][f];
                if (start + f >= total) {
                    if (!(std::fabs(direct) < threshold)) {
                        std::printf("not quiet after the rendered end: frame %zu channel %zu is %.9g\n",
                                    start + f, c, static_cast<double>(direct));
                        return 1;
                    }
                    continue;
                }
                const float file = rendered.samples[(start + f) * outChannels + c];
                if (std::memcmp(&direct, &file, sizeof direct) != 0) {
                    std::printf("differs at frame %zu channel %zu: rendered %.9g, direct %.9g\n", start + f, c,
                                static_cast<double>(file), static_cast<double>(direct));
                    return 1;
                }
            }
    }
    std::printf("identical: %zu frames x %zu channels\n", total, outChannels);
    return 0;
}

int run(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "write-input" && argc == 7)
        return writeInput(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atof(argv[5]), argv[6]);
    if (command == "describe" && argc == 3) return describe(argv[2]);
    if (command == "same" && argc == 4) return same(argv[2], argv[3]);
    if (command == "echo" && argc == 3) return echo(argv[2]);
    if (command == "trails" && argc == 3) return trails(argv[2]);
    if (command == "compare" && argc >= 5) {
        CompareOptions o;
        for (int i = 5; i + 1 < argc; i += 2) {
            const std::string name = argv[i], value = argv[i + 1];
            if (name == "--block") o.block = std::atoi(value.c_str());
            else if (name == "--tempo") o.tempo = std::atof(value.c_str());
            else if (name == "--program") o.program = std::atoi(value.c_str());
            else if (name == "--then-quiet") o.thenQuiet = std::atof(value.c_str());
            else if (name == "--tail-cap") o.tailCap = static_cast<size_t>(std::atol(value.c_str()));
            else if (name == "--text" && value.find('=') != std::string::npos)
                o.texts.emplace_back(std::atoi(value.c_str()), value.substr(value.find('=') + 1));
            else throw std::runtime_error("unknown option " + name);
        }
        return compare(argv[2], argv[3], argv[4], o);
    }
    std::fprintf(stderr, "usage: render_check write-input|describe|same|echo|trails|compare ... (see the source)\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "render_check: %s\n", e.what());
        return 2;
    }
}
