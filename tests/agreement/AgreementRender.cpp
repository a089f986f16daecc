// Renders every factory program of a plug-in for the cross-target agreement check,
// and compares two sets of renders sample by sample.
//
//   vesperine-agreement-render render LIBRARY DIR
//       DIR/programs.txt lists "number<TAB>name"; DIR/NN.f32 holds program NN's output,
//       10 s at 48 kHz in 128-frame blocks, interleaved stereo float32 little-endian.
//   vesperine-agreement-render compare REFERENCE_DIR DIR [--tolerate NAME=DBFS]...
//       One line per program with the largest difference in dBFS; fails when a program
//       differs and is not tolerated, or differs by more than its tolerance.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TestSignal.h"
#include "host/LoadedPlugin.h"

namespace {

constexpr float kRate = 48000.0f;
constexpr int kBlock = 128;
constexpr double kTempo = 124.0;
// These 480000 frames are exactly 3750 blocks of 128. The render loop copies and stores whole
// blocks only, so the length has to stay a multiple of kBlock, or the last block would run past
// the signal and the interleaved buffer.
constexpr size_t kFrames = 10 * 48000;

// The buffer starts zeroed, so a plug-in that writes no name yields an empty string.
std::string programName(vhost::LoadedPlugin& plugin, int program) {
    char name[64] = {};
    plugin.dispatch(effGetProgramNameIndexed, program, 0, name);
    return name;
}

// Both render and compare build their paths here, which keeps the two sides in step. Program 7
// becomes "/07.f32"; from 100 on the number simply takes three digits.
std::string fileOf(const std::string& dir, int program) {
    char name[32];
    std::snprintf(name, sizeof name, "/%02d.f32", program);
    return dir + name;
}

// The directory has to exist already, since opening a file stream creates no directories. Returns
// 0 on success and 1 when a render or the list can't be written.
int render(const std::string& library, const std::string& dir) {
    const agreement::TestSignal signal = agreement::makeTestSignal(kFrames);
    int programs = 0;
    {
        // This instance only tells the number of programs. Its scope ends before the first render,
        // so it is gone when the rendering instances are made.
        vhost::LoadedPlugin probe(library);
        programs = probe.effect->numPrograms;
    }
    std::ofstream list(dir + "/programs.txt");
    for (int program = 0; program < programs; ++program) {
        // A fresh instance for every program, so that each render depends on nothing before it.
        vhost::LoadedPlugin plugin(library);
        plugin.dispatch(effSetProgram, 0, program);
        plugin.start(kRate, kBlock);
        vhost::HostClock& clock = vhost::hostClock();
        // The clock is set playing again for each program and then moved to the first frame of
        // every block before process, so the position told depends on the offset alone: 0, 128,
        // 256 and so on.
        clock.play(kRate, kTempo);
        std::vector<float> inL(kBlock), inR(kBlock), outL(kBlock), outR(kBlock), interleaved(2 * kFrames);
        float* inputs[2] = {inL.data(), inR.data()};
        float* outputs[2] = {outL.data(), outR.data()};
        for (size_t offset = 0; offset < kFrames; offset += kBlock) {
            // The plug-in works on copies of the signal, so whatever it does to its input buffers
            // can't reach the samples that later programs are fed.
            std::memcpy(inL.data(), signal.left.data() + offset, kBlock * sizeof(float));
            std::memcpy(inR.data(), signal.right.data() + offset, kBlock * sizeof(float));
            clock.moveTo(static_cast<double>(offset));
            plugin.process(inputs, outputs, kBlock);
            for (int i = 0; i < kBlock; ++i) {
                // Left goes to even and right to odd places. Frame 1 of the block at offset 128 is
                // frame 129, stored at 258 and 259.
                interleaved[2 * (offset + static_cast<size_t>(i))] = outL[static_cast<size_t>(i)];
                interleaved[2 * (offset + static_cast<size_t>(i)) + 1] = outR[static_cast<size_t>(i)];
            }
        }
        std::ofstream out(fileOf(dir, program), std::ios::binary);
        // Samples are written as they lie in memory, 960000 floats or 3840000 bytes per program,
        // and readSamples takes them back the same way.
        out.write(reinterpret_cast<const char*>(interleaved.data()),
                  static_cast<std::streamsize>(interleaved.size() * sizeof(float)));
        list << program << '\t' << programName(plugin, program) << '\n';
        // A file that could not be opened is caught here too, because writing to an unopened
        // stream sets its error state.
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", fileOf(dir, program).c_str());
            return 1;
        }
    }
    std::printf("rendered %d programs into %s\n", programs, dir.c_str());
    return list ? 0 : 1;
}

// A file that can't be opened gives an empty vector, which compare reports as a missing render.
// Bytes that don't fill a whole float at the end are dropped: 10 bytes give 2 samples.
std::vector<float> readSamples(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<float> samples;
    if (!in) return samples;
    in.seekg(0, std::ios::end);
    samples.resize(static_cast<size_t>(in.tellg()) / sizeof(float));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(samples.data()),
            static_cast<std::streamsize>(samples.size() * sizeof(float)));
    return samples;
}

// The reference directory's list decides which programs are compared and under which names.
// Returns 0 when every listed program is bit-exact or within its tolerance, otherwise 1.
int compare(const std::string& referenceDir, const std::string& dir,
            const std::map<std::string, double>& tolerated) {
    std::ifstream list(referenceDir + "/programs.txt");
    std::string line;
    int failures = 0, programs = 0;
    while (std::getline(list, line)) {
        const size_t tab = line.find('\t');
        // Without a tab the search gives npos, so the whole line is taken as the number and the
        // name stays empty.
        const int program = std::atoi(line.substr(0, tab).c_str());
        const std::string name = tab == std::string::npos ? "" : line.substr(tab + 1);
        const std::vector<float> a = readSamples(fileOf(referenceDir, program));
        const std::vector<float> b = readSamples(fileOf(dir, program));
        ++programs;
        // An empty reference fails even when the other render is empty as well, so two missing
        // files never count as agreement.
        if (a.empty() || a.size() != b.size()) {
            std::printf("  %2d %-20s missing or cut render\n", program, name.c_str());
            ++failures;
            continue;
        }
        double largest = 0.0;
        long differing = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            // Bits are compared here, not values: 0.0 against -0.0 counts as differing although
            // the difference is zero, and two NaNs with the same bits count as equal.
            if (std::memcmp(&a[i], &b[i], sizeof(float)) == 0) continue;
            ++differing;
            const double difference = std::fabs(static_cast<double>(a[i]) - static_cast<double>(b[i]));
            if (!(difference <= largest)) largest = difference;  // NaN counts as the largest
        }
        if (differing == 0) {
            std::printf("  %2d %-20s bit-exact\n", program, name.c_str());
            continue;
        }
        // Full scale is 1.0, so a difference of 0.001 reads as -60 dBFS. When samples differ only
        // in the sign of zero, largest stays 0 and minus infinity stands in for its logarithm.
        const double db = largest > 0.0 ? 20.0 * std::log10(largest) : -HUGE_VAL;
        const auto tolerance = tolerated.find(name);
        // The bound is inclusive, and the name must match the list exactly. With a tolerance of
        // -90, a largest difference of -95 dBFS passes and -80 fails; a program without a
        // tolerance fails on a single differing bit.
        const bool ok = tolerance != tolerated.end() && db <= tolerance->second;
        std::printf("  %2d %-20s largest difference %.1f dBFS, %ld of %zu samples differ%s\n", program,
                    name.c_str(), db, differing, a.size(),
                    tolerance == tolerated.end() ? ""
                    : ok                         ? " (within the tolerated difference)"
                                                 : " (more than tolerated)");
        failures += !ok;
    }
    // A missing or empty list is a failure, so that a run that compared nothing can't pass.
    if (programs == 0) {
        std::printf("no renders in %s\n", referenceDir.c_str());
        return 1;
    }
    // The subtraction holds because a program adds at most one failure: the missing-render branch
    // leaves the loop body before the sample comparison.
    std::printf("%d of %d programs agree\n", programs - failures, programs);
    return failures ? 1 : 0;
}

// Exit code 2 keeps a wrong command line apart from a failed render or comparison, which return 1.
int usage() {
    std::fprintf(stderr,
                 "usage: vesperine-agreement-render render LIBRARY DIR\n"
                 "       vesperine-agreement-render compare REFERENCE_DIR DIR [--tolerate NAME=DBFS]...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "render") == 0) {
        try {
            return render(argv[2], argv[3]);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s\n", error.what());
            return 1;
        }
    }
    if (argc >= 4 && std::strcmp(argv[1], "compare") == 0) {
        std::map<std::string, double> tolerated;
        // Options come in pairs from the fifth argument on; a trailing --tolerate without its
        // value ends in the usage text.
        for (int i = 4; i < argc; i += 2) {
            if (std::strcmp(argv[i], "--tolerate") != 0 || i + 1 >= argc) return usage();
            const std::string value = argv[i + 1];
            // Splitting at the last equals sign lets a program name contain one: "A=B=-90"
            // tolerates -90 dBFS for "A=B". When a name is given twice, the later value replaces
            // the earlier.
            const size_t at = value.rfind('=');
            if (at == std::string::npos) return usage();
            tolerated[value.substr(0, at)] = std::atof(value.c_str() + at + 1);
        }
        return compare(argv[2], argv[3], tolerated);
    }
    return usage();
}
