// Processing cost and memory of a VST 2.4 effect, measured through its
// effect record as a host drives it: 48 kHz, 128-frame blocks, a host clock at
// 120 BPM with the transport playing, stereo noise in.
//
//   process_bench [LIBRARY] [--seconds N]
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/LoadedPlugin.h"

namespace {

constexpr float kRate = 48000.0f;
constexpr int kBlock = 128;

double nowSeconds(clockid_t clock) {
    timespec ts;
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

long residentKiB() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1;
    long pages = 0, resident = 0;
    const int got = std::fscanf(f, "%ld %ld", &pages, &resident);
    std::fclose(f);
    return got == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

struct Noise {
    uint32_t state = 22222u;
    float next() {
        state = state * 1664525u + 1013904223u;
        return (static_cast<float>(state >> 8) / 16777216.0f - 0.5f) * 0.5f;
    }
};

struct Result {
    double medianUs, p99Us, maxUs, cpuSeconds, realTimeFactor, framesPerSecond;
};

// Runs `seconds` of audio; `beforeBlock` may change settings between blocks.
Result run(vhost::LoadedPlugin& plugin, double seconds,
           const std::function<void(long block)>& beforeBlock) {
    std::vector<float> inL(kBlock), inR(kBlock), outL(kBlock), outR(kBlock);
    float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {outL.data(), outR.data()};
    Noise noise;
    auto& clock = vhost::hostClock().info;
    const long blocks = static_cast<long>(seconds * kRate / kBlock);
    std::vector<double> times;
    times.reserve(static_cast<size_t>(blocks));
    const double cpuStart = nowSeconds(CLOCK_PROCESS_CPUTIME_ID);
    for (long b = 0; b < blocks; ++b) {
        for (int i = 0; i < kBlock; ++i) {
            inL[static_cast<size_t>(i)] = noise.next();
            inR[static_cast<size_t>(i)] = noise.next();
        }
        if (beforeBlock) beforeBlock(b);
        clock.samplePos = static_cast<double>(b) * kBlock;
        clock.ppqPos = clock.samplePos / kRate * (clock.tempo / 60.0);
        const double start = nowSeconds(CLOCK_MONOTONIC);
        plugin.process(in, out, kBlock);
        times.push_back(nowSeconds(CLOCK_MONOTONIC) - start);
    }
    const double cpu = nowSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    double total = 0.0;
    for (double t : times) total += t;
    Result r;
    r.medianUs = sorted[sorted.size() / 2] * 1e6;
    r.p99Us = sorted[sorted.size() * 99 / 100] * 1e6;
    r.maxUs = sorted.back() * 1e6;
    r.cpuSeconds = cpu;
    r.realTimeFactor = seconds / total;
    r.framesPerSecond = static_cast<double>(blocks) * kBlock / total;
    return r;
}

void print(const char* name, const Result& r, long residentAddedKiB) {
    std::printf("%-28s median %8.2f us  p99 %8.2f us  max %8.2f us  cpu %6.3f s  %9.0f frames/s  "
                "RT x%7.1f  rss +%ld KiB\n",
                name, r.medianUs, r.p99Us, r.maxUs, r.cpuSeconds, r.framesPerSecond,
                r.realTimeFactor, residentAddedKiB);
}

void setAllLinked(vhost::LoadedPlugin& plugin) {
    plugin.setParameter(2, 1.0f);  // mode: Link
    for (int k = 0; k < 16; ++k) plugin.setParameter(4 + k, 1.0f);
    plugin.setParameter(21, 0.7f);  // feedback 70 %
}

}  // namespace

int main(int argc, char** argv) {
    std::string library = "dist/native/vesperine.so";
    double seconds = 10.0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else
            library = argv[i];
    }
    auto& clock = vhost::hostClock().info;
    clock.sampleRate = kRate;
    clock.tempo = 120.0;
    clock.timeSigNumerator = 4;
    clock.timeSigDenominator = 4;
    clock.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid | kVstTimeSigValid;

    try {
        std::printf("%s, %.0f Hz, %d-frame blocks, %.0f s per scenario\n", library.c_str(), kRate,
                    kBlock, seconds);
        {
            const long before = residentKiB();
            vhost::LoadedPlugin plugin(library);
            plugin.start(kRate, kBlock);
            plugin.dispatch(effSetProgram, 0, 0);
            const Result r = run(plugin, seconds, nullptr);
            print("Init", r, residentKiB() - before);
        }
        {
            const long before = residentKiB();
            vhost::LoadedPlugin plugin(library);
            plugin.start(kRate, kBlock);
            setAllLinked(plugin);
            const Result r = run(plugin, seconds, nullptr);
            print("16 cells, Link 100 %", r, residentKiB() - before);
        }
        {
            const long before = residentKiB();
            vhost::LoadedPlugin plugin(library);
            plugin.start(kRate, kBlock);
            const int32_t programs = plugin.effect->numPrograms;
            const long blocksPer100ms = static_cast<long>(0.1 * kRate / kBlock);
            const Result r = run(plugin, seconds, [&](long block) {
                if (block % blocksPer100ms == 0)
                    plugin.dispatch(effSetProgram, 0, (block / blocksPer100ms) % programs);
            });
            print("program change every 100 ms", r, residentKiB() - before);
            std::printf("%-28s worst block / median = %.2f\n", "", r.maxUs / r.medianUs);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "process_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
