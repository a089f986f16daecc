// One plug-in instance driven as a host drives it: its own noise input, its
// own position on the host clock, per-block wall-clock times.
#pragma once

#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/LoadedPlugin.h"

namespace bench {

inline double nowSeconds(clockid_t clock) {
    timespec ts;
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

inline long residentKiB() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1;
    long pages = 0, resident = 0;
    const int got = std::fscanf(f, "%ld %ld", &pages, &resident);
    std::fclose(f);
    return got == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

// The same stereo noise (about -12 dBFS RMS) for every instance.
struct Noise {
    uint32_t state = 22222u;
    float next() {
        state = state * 1664525u + 1013904223u;
        return (static_cast<float>(state >> 8) / 16777216.0f - 0.5f) * 0.5f;
    }
};

struct Session {
    Session(const std::string& library, double sampleRate, int blockFrames)
        : rate(sampleRate), block(blockFrames) {
        const long before = residentKiB();
        plugin = std::make_unique<vhost::LoadedPlugin>(library);
        plugin->start(static_cast<float>(rate), block);
        createdKiB = before;
        for (auto* v : {&inL, &inR, &outL, &outR}) v->assign(static_cast<size_t>(block), 0.0f);
    }

    // Processes one block; returns its wall-clock time in seconds.
    double processBlock() {
        for (size_t i = 0; i < inL.size(); ++i) {
            inL[i] = silent ? 0.0f : noise.next();
            inR[i] = silent ? 0.0f : noise.next();
        }
        auto& clock = vhost::hostClock();
        clock.info.sampleRate = rate;
        clock.moveTo(frame);
        float* in[2] = {inL.data(), inR.data()};
        float* out[2] = {outL.data(), outR.data()};
        const double start = nowSeconds(CLOCK_MONOTONIC);
        plugin->process(in, out, block);
        const double elapsed = nowSeconds(CLOCK_MONOTONIC) - start;
        frame += block;
        return elapsed;
    }

    long blocksFor(double seconds) const { return static_cast<long>(seconds * rate / block); }

    // Untimed processing, as fast as it goes.
    void run(double seconds) {
        for (long b = blocksFor(seconds); b > 0; --b) processBlock();
    }

    // Processing paced like a real-time host: one block per block period,
    // so a plug-in that prepares in a background thread gets its time.
    void runPaced(double seconds) {
        const double period = block / rate;
        double next = nowSeconds(CLOCK_MONOTONIC);
        for (long b = blocksFor(seconds); b > 0; --b) {
            processBlock();
            next += period;
            const double wait = next - nowSeconds(CLOCK_MONOTONIC);
            if (wait > 0) {
                timespec ts{static_cast<time_t>(wait),
                            static_cast<long>((wait - static_cast<long>(wait)) * 1e9)};
                nanosleep(&ts, nullptr);
            }
        }
    }

    long residentAddedKiB() const { return residentKiB() - createdKiB; }

    std::unique_ptr<vhost::LoadedPlugin> plugin;
    double rate;
    int block;
    double frame = 0.0;
    bool silent = false;
    Noise noise;
    long createdKiB = 0;
    std::vector<float> inL, inR, outL, outR;
};

}  // namespace bench
