// Renders fixed scenarios through a VST 2.4 library and prints one hash of
// the output samples per scenario, so that a change meant to be faster only
// can be shown to leave every sample bit-identical (compare the printed lines
// of two libraries for the same target).
//
//   golden_render LIBRARY [--quick]
//
// Input: a fixed noise sequence; host clock at 120 BPM, transport playing.
// --quick shortens every scenario to a fifth (for slow emulated targets).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/LoadedPlugin.h"

namespace {

struct Noise {
    uint32_t state = 4242u;
    float next() {
        state = state * 1664525u + 1013904223u;
        return (static_cast<float>(state >> 8) / 16777216.0f - 0.5f) * 0.8f;
    }
};

// FNV-1a over the bit patterns of every output sample, left then right.
struct Hash {
    uint64_t value = 1469598103934665603ull;
    void add(float x) {
        uint32_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        for (int b = 0; b < 4; ++b) {
            value ^= (bits >> (8 * b)) & 0xFFu;
            value *= 1099511628211ull;
        }
    }
};

struct Renderer {
    vhost::LoadedPlugin& plugin;
    double rate;
    Hash hash;
    Noise noise;
    double frame = 0.0;
    std::vector<float> inL, inR, outL, outR;

    // `blockLength(b)` gives the length of block b; `silent` feeds zeros.
    void render(double seconds, const std::function<int(long)>& blockLength, bool silent,
                const std::function<void(long)>& beforeBlock = nullptr) {
        const long total = static_cast<long>(seconds * rate);
        long done = 0;
        for (long b = 0; done < total; ++b) {
            int n = blockLength(b);
            if (n > total - done) n = static_cast<int>(total - done);
            const size_t size = static_cast<size_t>(n);
            inL.assign(size, 0.0f);
            inR.assign(size, 0.0f);
            outL.assign(size, 0.0f);
            outR.assign(size, 0.0f);
            for (size_t i = 0; i < size; ++i) {
                inL[i] = silent ? 0.0f : noise.next();
                inR[i] = silent ? 0.0f : noise.next();
            }
            if (beforeBlock) beforeBlock(b);
            vhost::hostClock().moveTo(frame);
            float* in[2] = {inL.data(), inR.data()};
            float* out[2] = {outL.data(), outR.data()};
            plugin.process(in, out, n);
            for (size_t i = 0; i < size; ++i) {
                hash.add(outL[i]);
                hash.add(outR[i]);
            }
            frame += n;
            done += n;
        }
    }
};

int fixed128(long) { return 128; }

// Block lengths 1..300 from a fixed sequence: odd sub-blocks and single frames.
int varied(long b) {
    uint32_t x = static_cast<uint32_t>(b) * 2654435761u + 12345u;
    x ^= x >> 15;
    return 1 + static_cast<int>(x % 300u);
}

void linkAll(vhost::LoadedPlugin& plugin, float amount) {
    plugin.setParameter(2, 1.0f);
    for (int k = 0; k < 16; ++k) plugin.setParameter(4 + k, amount);
    plugin.setParameter(21, 0.7f);
}

void scenario(const std::string& library, const char* name, double rate,
              const std::function<void(Renderer&)>& body) {
    vhost::LoadedPlugin plugin(library);
    vhost::hostClock().play(rate, 120.0);
    plugin.start(static_cast<float>(rate), 512);
    Renderer r{plugin, rate, {}, {}, 0.0, {}, {}, {}, {}};
    body(r);
    std::printf("%-24s %016llx\n", name, static_cast<unsigned long long>(r.hash.value));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: golden_render LIBRARY [--quick]\n");
        return 2;
    }
    const std::string library = argv[1];
    const double scale = (argc > 2 && std::strcmp(argv[2], "--quick") == 0) ? 0.2 : 1.0;
    try {
        for (int p = 0; p < 33; ++p) {
            char name[32];
            std::snprintf(name, sizeof name, "program %02d", p);
            scenario(library, name, 48000.0, [&](Renderer& r) {
                r.plugin.dispatch(effSetProgram, 0, p);
                r.render(10.0 * scale, fixed128, false);
            });
        }
        scenario(library, "link16 48k", 48000.0, [&](Renderer& r) {
            linkAll(r.plugin, 1.0f);
            r.render(10.0 * scale, fixed128, false);
        });
        scenario(library, "link16 44.1k varied", 44100.0, [&](Renderer& r) {
            linkAll(r.plugin, 1.0f);
            r.render(5.0 * scale, varied, false);
        });
        scenario(library, "link16 96k", 96000.0, [&](Renderer& r) {
            linkAll(r.plugin, 1.0f);
            r.render(3.0 * scale, fixed128, false);
        });
        // Tails ring out, the cells reset and go idle, then sound again.
        scenario(library, "link16 tail and return", 48000.0, [&](Renderer& r) {
            linkAll(r.plugin, 1.0f);
            r.render(2.0, fixed128, false);
            linkAll(r.plugin, 0.0f);
            r.render(14.0, fixed128, true);
            linkAll(r.plugin, 0.6f);
            r.render(3.0, varied, false);
        });
        // Programs every 100 ms: resets of cells in every state.
        scenario(library, "program every 100 ms", 48000.0, [&](Renderer& r) {
            r.render(20.0 * scale, fixed128, false, [&](long b) {
                if (b % 37 == 0) r.plugin.dispatch(effSetProgram, 0, (b / 37) % 33);
            });
        });
        // Speed and tempo changes: glides, reverser restarts.
        scenario(library, "link16 speed changes", 48000.0, [&](Renderer& r) {
            linkAll(r.plugin, 1.0f);
            r.render(6.0 * scale, varied, false, [&](long b) {
                if (b % 50 == 0)
                    r.plugin.setParameter(20, static_cast<float>((b / 50) % 12) / 11.0f);
            });
        });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "golden_render: %s\n", e.what());
        return 1;
    }
    return 0;
}
