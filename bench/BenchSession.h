// One plug-in instance driven as a host drives it: its own noise input, its
// own position on the host clock, per-block wall-clock times. The plug-in
// format's part, loading the library and handing it a block, lies in a
// subclass (VstSession.h, Lv2Session.h).
#pragma once

#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace bench {

// The host's tempo in every scenario, with the transport playing.
constexpr double kTempo = 120.0;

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

class Session {
public:
    // The resident memory is taken here, before the subclass loads its plug-in.
    Session(double sampleRate, int blockFrames)
        : rate(sampleRate), block(blockFrames), createdKiB(residentKiB()) {
        for (auto* v : {&inL, &inR, &outL, &outR}) v->assign(static_cast<size_t>(block), 0.0f);
    }
    virtual ~Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Processes one block; returns its wall-clock time in seconds.
    double processBlock() {
        for (size_t i = 0; i < inL.size(); ++i) {
            inL[i] = silent ? 0.0f : noise.next();
            inR[i] = silent ? 0.0f : noise.next();
        }
        locate(frame);
        const double start = nowSeconds(CLOCK_MONOTONIC);
        processAudio();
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

    const double rate;
    const int block;
    bool silent = false;

protected:
    // Tells the plug-in where the block starts on the host's clock; not timed.
    virtual void locate(double blockFrame) = 0;
    // Runs the plug-in over inL/inR into outL/outR.
    virtual void processAudio() = 0;

    std::vector<float> inL, inR, outL, outR;

private:
    double frame = 0.0;
    Noise noise;
    long createdKiB;
};

}  // namespace bench
