// A fixed amount of processing for an instruction counter (callgrind, or
// qemu's execution log on the ARM targets): 48 kHz, 128-frame blocks, host
// clock at 120 BPM, one second of noise repeated. Running it for two numbers
// of blocks and taking the difference of the counts gives the instructions of
// the processing alone, without loading and set-up.
//
//   count_instructions LIBRARY init|link16|moving|cellK BLOCKS
//
// "link16": all 16 cells in Link mode at 100 %, feedback 70; "cellK": cell K
// (0-15) alone in the same setting; "moving": see below.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/LoadedPlugin.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: count_instructions LIBRARY init|link16|moving|cellK BLOCKS\n");
        return 2;
    }
    const double rate = 48000.0;
    const int block = 128;
    const std::string scenario = argv[2];
    const long blocks = std::atol(argv[3]);
    int cell = -1;
    if (scenario.rfind("cell", 0) == 0 && scenario.size() > 4) {
        cell = std::atoi(scenario.c_str() + 4);
        if (cell < 0 || cell > 15) cell = -1;
    }

    std::vector<float> noiseL(48000), noiseR(48000);
    uint32_t state = 22222u;
    for (size_t i = 0; i < noiseL.size(); ++i) {
        for (float* x : {&noiseL[i], &noiseR[i]}) {
            state = state * 1664525u + 1013904223u;
            *x = (static_cast<float>(state >> 8) / 16777216.0f - 0.5f) * 0.5f;
        }
    }
    std::vector<float> outL(block), outR(block);
    try {
        vhost::LoadedPlugin plugin(argv[1]);
        // Where the library sits, for bench/profile.sh to name the code it ran.
        if (void* handle = dlopen(argv[1], RTLD_NOW | RTLD_NOLOAD)) {
            Dl_info info;
            if (dladdr(dlsym(handle, "VSTPluginMain"), &info) != 0)
                std::fprintf(stderr, "base %p\n", info.dli_fbase);
            dlclose(handle);
        }
        vhost::hostClock().play(rate, 120.0);
        plugin.start(static_cast<float>(rate), block);
        if (scenario == "init") {
            plugin.dispatch(effSetProgram, 0, 0);
        } else if (scenario == "link16" || scenario == "moving") {
            plugin.setParameter(2, 1.0f);
            for (int k = 0; k < 16; ++k) plugin.setParameter(4 + k, 1.0f);
            plugin.setParameter(21, 0.7f);
        } else if (cell >= 0) {
            plugin.setParameter(2, 1.0f);
            plugin.setParameter(4 + cell, 1.0f);
            plugin.setParameter(21, 0.7f);
        } else {
            std::fprintf(stderr, "count_instructions: unknown scenario '%s'\n", argv[2]);
            return 2;
        }
        // "moving": every amount and the output level change every block, so
        // the ramps and the gain smoothing never settle, and the input is loud
        // enough for the soft clipper: all per-frame multiply-add sites run.
        const bool moving = scenario == "moving";
        if (moving) {
            for (auto* noise : {&noiseL, &noiseR})
                for (float& x : *noise) x *= 6.0f;
        }
        for (long b = 0; b < blocks; ++b) {
            if (moving) {
                const float amount = b % 2 == 0 ? 0.3f : 0.9f;
                for (int k = 0; k < 16; ++k) plugin.setParameter(4 + k, amount);
                plugin.setParameter(0, b % 2 == 0 ? 0.2f : 0.8f);
            }
            const size_t at = static_cast<size_t>((b * block) % 48000);
            float* in[2] = {noiseL.data() + at, noiseR.data() + at};
            float* out[2] = {outL.data(), outR.data()};
            vhost::hostClock().moveTo(static_cast<double>(b) * block);
            plugin.process(in, out, block);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "count_instructions: %s\n", e.what());
        return 1;
    }
    return 0;
}
