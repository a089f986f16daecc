// Processing cost and memory of Vesperine beside a peer plug-in, both driven
// as a host drives them: through their VST 2.4 effect records, the LV2
// editions through lilv, the VST 3 editions through their factories (ours
// beside our VST 2.4 edition, whose cost the VST 3 door should not add to, and
// beside the VST 3 build of Debian's zam-plugins' delay where installed), and
// the CLAP edition through clap_entry beside the VST 2.4 one. Stereo noise in,
// a host clock at 120 BPM with the transport playing, 48 kHz and 128-frame
// blocks unless a scenario says otherwise. Paired scenarios run the two instances in the same process,
// alternating in rounds, and print the ratio ours/peer of the median block time.
//
//   process_bench [LIBRARY] [--peer PEER.so | --against OTHER.so] [--lv2 BUNDLE]
//                 [--peer-lv2 BUNDLE] [--vst3 BUNDLE] [--peer-vst3 BUNDLE] [--clap FILE]
//                 [--seconds N] [--only TEXT]
//
// --against compares with another VST build of Vesperine instead of the peer:
// the paired scenarios then set both up alike, and the ratio is this build
// over the other, measured in the same alternating rounds (which keeps the
// machine's drift out of a before/after comparison); the LV2 pairs are left out.
//
// Per scenario: median, 99th percentile and largest block time, CPU time of
// the timed blocks, real-time factor (audio time / processing time) and the
// resident memory the instance added (after at least 10 s of processing).
#include <sched.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ClapSession.h"
#include "Lv2Session.h"
#include "Vst3Session.h"
#include "VstSession.h"
#include "lv2/PortLayout.h"

namespace {

using bench::ClapSession;
using bench::Lv2Session;
using bench::Session;
using bench::Vst3Session;
using bench::VstSession;
using Setup = std::function<void(vhost::LoadedPlugin&)>;
using Lv2Setup = std::function<void(Lv2Session&)>;
using Vst3Setup = std::function<void(Vst3Session&)>;
// A new instance, set up, at a sample rate and block size.
using Make = std::function<std::unique_ptr<Session>(double rate, int block)>;

constexpr const char* kPeerLv2Uri = "http://lsp-plug.in/plugins/lv2/art_delay_stereo";

struct Options {
    std::string library = "dist/native/vesperine.so";
    std::string peer = "/usr/lib/vst/lsp-plugins/art-delay-stereo.so";
    std::string lv2 = "dist/native/vesperine.lv2";
    std::string clap = "dist/native/vesperine.clap";
    std::string peerLv2 = "/usr/lib/lv2/lsp-plugins.lv2";
    std::string vst3 = "dist/native/vesperine.vst3";
    std::string peerVst3 = "/usr/lib/vst3/ZamDelay.vst3";
    double seconds = 20.0;
    std::string only;
    bool havePeer = false;
    bool against = false;
};

Options options;

bool selected(const std::string& name) {
    return options.only.empty() || name.find(options.only) != std::string::npos;
}

struct Timing {
    std::vector<double> blocks;
    double cpu = 0.0;
    double audio = 0.0;

    void time(Session& s, long count) {
        const double cpuStart = bench::nowSeconds(CLOCK_PROCESS_CPUTIME_ID);
        for (long b = 0; b < count; ++b) blocks.push_back(s.processBlock());
        cpu += bench::nowSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
        audio += static_cast<double>(count) * s.block / s.rate;
    }

    double quantile(double q) const {
        std::vector<double> sorted = blocks;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, static_cast<size_t>(q * sorted.size()))];
    }
    double median() const { return quantile(0.5); }
    double max() const { return *std::max_element(blocks.begin(), blocks.end()); }
    double total() const {
        double t = 0.0;
        for (double b : blocks) t += b;
        return t;
    }
};

void header() {
    std::printf("%-34s %9s %9s %9s %8s %9s %9s\n", "scenario", "median", "p99", "max", "cpu",
                "RT factor", "RSS added");
    std::printf("%-34s %9s %9s %9s %8s %9s %9s\n", "", "us/block", "us/block", "us/block", "s", "x",
                "KiB");
}

void report(const std::string& name, const Timing& t, long rssKiB) {
    std::printf("%-34s %9.2f %9.2f %9.2f %8.3f %9.1f %9ld\n", name.c_str(), t.median() * 1e6,
                t.quantile(0.99) * 1e6, t.max() * 1e6, t.cpu, t.audio / t.total(), rssKiB);
    std::fflush(stdout);
}

// --- settings ---------------------------------------------------------------

void oursInit(vhost::LoadedPlugin& p) { p.dispatch(effSetProgram, 0, 0); }

void oursLinkAll(vhost::LoadedPlugin& p) {
    p.setParameter(2, 1.0f);  // mode: Link
    for (int k = 0; k < 16; ++k) p.setParameter(4 + k, 1.0f);
    p.setParameter(21, 0.7f);  // feedback 70 %
}

Setup oursSingle(int cell) {
    return [cell](vhost::LoadedPlugin& p) {
        p.setParameter(2, 0.0f);                              // mode: Single
        p.setParameter(1, static_cast<float>(cell) / 15.0f);  // effect
        p.setParameter(3, 1.0f);                              // mix 100 %
        p.setParameter(21, 0.7f);                             // feedback 70 %
    };
}

void peerDefaults(vhost::LoadedPlugin&) {}

// The peer's heavy setting: all 16 taps on, tap k delayed by k + 1 steps of
// kPeerTapStep of its 0-256 s range (0.1 s), each with its EQ, low and high
// cut and feedback at the middle of its range, -40.03 dB.
constexpr float kPeerTapStep = 0.000391f;
constexpr float kPeerTapRange = 256.0f;
constexpr float kPeerFeedbackGain = 0.009966f;

// Through the VST parameters (0-based indices, 35 per tap), normalized.
void peerHeavy(vhost::LoadedPlugin& p) {
    for (int k = 0; k < 16; ++k) {
        const int base = 35 * k;
        p.setParameter(37 + base, 1.0f);                                 // on
        p.setParameter(48 + base, static_cast<float>(k + 1) * kPeerTapStep);  // dadd
        p.setParameter(49 + base, 1.0f);                                 // eq
        p.setParameter(50 + base, 1.0f);                                 // lc
        p.setParameter(52 + base, 1.0f);                                 // hc
        p.setParameter(63 + base, 1.0f);                                 // fbe
        p.setParameter(64 + base, 0.5f);                                 // fbg
    }
}

// The same through the LV2 control ports, in plain values.
void peerHeavyLv2(Lv2Session& s) {
    for (int k = 0; k < 16; ++k) {
        const std::string tap = std::to_string(k);
        for (const char* toggle : {"on", "eq", "lc", "hc", "fbe"}) s.set(toggle + tap, 1.0f);
        s.set("dadd" + tap, static_cast<float>(k + 1) * kPeerTapStep * kPeerTapRange);
        s.set("fbg" + tap, kPeerFeedbackGain);
    }
}

void peerDefaultsLv2(Lv2Session&) {}

// Our LV2 edition set up as the VST one above, in the ports' plain values.
void oursInitLv2(Lv2Session& s) { s.loadPreset(std::string(vok::lv2::kPluginUri) + ":preset:init"); }

void oursLinkAllLv2(Lv2Session& s) {
    s.set("mode", 1.0f);  // Link
    for (int k = 1; k <= 16; ++k) s.set("amt" + std::to_string(k), 100.0f);
    s.set("feedback", 70.0f);
}

// Our CLAP edition set up as the VST one above: the program, or plain values as events.
using ClapSetup = std::function<void(ClapSession&)>;

void oursInitClap(ClapSession& s) { s.loadProgram(0); }

void oursLinkAllClap(ClapSession& s) {
    std::vector<std::pair<clap_id, double>> values = {{2, 1.0}, {21, 70.0}};  // Link, 70 %
    for (clap_id k = 0; k < 16; ++k) values.push_back({4 + k, 100.0});
    s.set(values);
}

Make clap(const std::string& library, const ClapSetup& setup) {
    return [library, setup](double rate, int block) {
        auto s = std::make_unique<ClapSession>(library, rate, block);
        setup(*s);
        return std::unique_ptr<Session>(std::move(s));
    };
}

// Our VST 3 edition set up as the VST 2.4 one above, with the same normalized values.
void oursInitVst3(Vst3Session& s) { s.setParameter(100, 0.0); }  // the program parameter: Init

void oursLinkAllVst3(Vst3Session& s) {
    s.setParameter(2, 1.0);
    for (int k = 0; k < 16; ++k) s.setParameter(static_cast<vok::vst3::ParamID>(4 + k), 1.0);
    s.setParameter(21, 0.7f);
}

void peerDefaultsVst3(Vst3Session&) {}

Make vst3(const std::string& bundle, const Vst3Setup& setup) {
    return [bundle, setup](double rate, int block) {
        auto s = std::make_unique<Vst3Session>(bundle, rate, block);
        setup(*s);
        return std::unique_ptr<Session>(std::move(s));
    };
}

Make vst(const std::string& library, const Setup& setup) {
    return [library, setup](double rate, int block) {
        auto s = std::make_unique<VstSession>(library, rate, block);
        setup(*s->plugin);
        return std::unique_ptr<Session>(std::move(s));
    };
}

Make lv2(bench::Lv2World& world, const LilvPlugin* plugin, const Lv2Setup& setup) {
    return [&world, plugin, setup](double rate, int block) {
        auto s = std::make_unique<Lv2Session>(world, plugin, rate, block);
        setup(*s);
        return std::unique_ptr<Session>(std::move(s));
    };
}

// --- scenarios --------------------------------------------------------------

// Ours and the peer side by side: both instances warmed up (the peer in real
// time first, since it allocates in a background thread after parameter
// changes), then timed in alternating rounds.
// Without a peer (an empty `peer`) ours runs alone; without a target (NaN) the ratio is only
// shown.
void paired(const std::string& name, const Make& ours, const std::string& peerName,
            const Make& peer, double rate, int block, double target) {
    if (!selected(name)) return;
    const std::unique_ptr<Session> oursSession = ours(rate, block);
    Session& a = *oursSession;
    a.run(10.0);
    const long rssOurs = a.residentAddedKiB();
    Timing ta, tp;
    if (peer) {
        const std::unique_ptr<Session> peerSession = peer(rate, block);
        Session& b = *peerSession;
        b.runPaced(1.0);
        b.run(9.0);
        const long rssPeer = b.residentAddedKiB();
        const int rounds = 10;
        const long per = a.blocksFor(options.seconds) / rounds;
        for (int r = 0; r < rounds; ++r) {
            ta.time(a, per);
            tp.time(b, per);
        }
        report(name, ta, rssOurs);
        const double ratio = ta.median() / tp.median();
        if (options.against) {
            report("  other build", tp, rssPeer);
            std::printf("  this/other median %.3f\n", ratio);
        } else {
            report("  peer: " + peerName, tp, rssPeer);
            if (std::isnan(target))
                std::printf("  ours/peer median %.3f\n", ratio);
            else
                std::printf("  ours/peer median %.3f (target <= %.2f: %s)\n", ratio, target,
                            ratio <= target ? "met" : "missed");
        }
    } else {
        ta.time(a, a.blocksFor(options.seconds));
        report(name, ta, rssOurs);
    }
}

void alone(const std::string& name, const Setup& setup, double seconds) {
    if (!selected(name)) return;
    VstSession s(options.library, 48000.0, 128);
    setup(*s.plugin);
    s.run(10.0);
    Timing t;
    t.time(s, s.blocksFor(seconds));
    report(name, t, s.residentAddedKiB());
}

// Every factory program for a while, one after another on one instance.
void programsInTurn() {
    const std::string name = "33 programs in turn";
    if (!selected(name)) return;
    VstSession s(options.library, 48000.0, 128);
    Timing all;
    std::printf("%s (2 s each after 0.5 s): median / max us per program\n", name.c_str());
    const int programs = s.plugin->effect->numPrograms;
    for (int p = 0; p < programs; ++p) {
        s.plugin->dispatch(effSetProgram, 0, p);
        s.run(0.5);
        Timing t;
        t.time(s, s.blocksFor(2.0));
        all.blocks.insert(all.blocks.end(), t.blocks.begin(), t.blocks.end());
        all.cpu += t.cpu;
        all.audio += t.audio;
        std::printf("  %02d %6.2f / %6.2f%s", p, t.median() * 1e6, t.max() * 1e6,
                    p % 4 == 3 ? "\n" : "");
    }
    std::printf("\n");
    report(name + ", all blocks", all, s.residentAddedKiB());
}

// A program change every 100 ms, all programs in turn. The run is repeated on
// fresh instances with the same input and sequence; since the work is the
// same, the smallest of the repeats' times of each block is that block's cost
// without the machine's interruptions, and its largest value the worst block.
void programSwitching() {
    const std::string name = "program change every 100 ms";
    if (!selected(name)) return;
    const int repeats = 7;
    std::vector<double> best;
    Timing pooled;
    long rss = 0;
    for (int r = 0; r < repeats; ++r) {
        VstSession s(options.library, 48000.0, 128);
        const long every = s.blocksFor(0.1);
        const int programs = s.plugin->effect->numPrograms;
        const long count = s.blocksFor(options.seconds);
        Timing t;
        const double cpuStart = bench::nowSeconds(CLOCK_PROCESS_CPUTIME_ID);
        for (long b = 0; b < count; ++b) {
            if (b % every == 0) s.plugin->dispatch(effSetProgram, 0, (b / every) % programs);
            t.blocks.push_back(s.processBlock());
        }
        t.cpu = bench::nowSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
        t.audio = static_cast<double>(count) * s.block / s.rate;
        if (best.empty()) best = t.blocks;
        for (size_t i = 0; i < best.size(); ++i) best[i] = std::min(best[i], t.blocks[i]);
        pooled.blocks.insert(pooled.blocks.end(), t.blocks.begin(), t.blocks.end());
        pooled.cpu += t.cpu;
        pooled.audio += t.audio;
        rss = s.residentAddedKiB();
    }
    report(name, pooled, rss);
    Timing filtered;
    filtered.blocks = best;
    const long every = static_cast<long>(0.1 * 48000.0 / 128);
    // Where the worst blocks fall: program, and blocks after its change.
    std::vector<size_t> order(best.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    const size_t shown = std::min<size_t>(6, order.size());
    std::partial_sort(order.begin(), order.begin() + static_cast<long>(shown), order.end(),
                      [&](size_t a, size_t b) { return best[a] > best[b]; });
    std::printf("  worst blocks (us, program +blocks after its change):");
    for (size_t i = 0; i < shown; ++i)
        std::printf(" %.1f (%ld +%ld)", best[order[i]] * 1e6,
                    (static_cast<long>(order[i]) / every) % 33,
                    static_cast<long>(order[i]) % every);
    std::printf("\n");
    // Once every program has run (its cells' first pages resident), the block
    // of each change against the median block of the same program's 100 ms:
    // what a reset adds, apart from what the programs cost.
    double spike = 0.0, laterWorst = 0.0;
    long spikeProgram = 0;
    for (long change = 33; (change + 1) * every <= static_cast<long>(best.size()); ++change) {
        std::vector<double> rest(best.begin() + change * every + 1,
                                 best.begin() + (change + 1) * every);
        std::sort(rest.begin(), rest.end());
        const double ratio = best[static_cast<size_t>(change * every)] / rest[rest.size() / 2];
        if (ratio > spike) {
            spike = ratio;
            spikeProgram = change % 33;
        }
        for (long b = change * every; b < (change + 1) * every; ++b)
            laterWorst = std::max(laterWorst, best[static_cast<size_t>(b)]);
    }
    std::printf("  after the first round of programs: worst block %.2f us; change block / median "
                "of its program at most %.2f (program %ld)\n",
                laterWorst * 1e6, spike, spikeProgram);
    std::printf(
        "  worst / median block: raw %.2f; least of %d repeats per block %.2f "
        "(max %.2f us, median %.2f us; target <= 3: %s)\n",
        pooled.max() / pooled.median(), repeats, filtered.max() / filtered.median(),
        filtered.max() * 1e6, filtered.median() * 1e6,
        filtered.max() / filtered.median() <= 3.0 ? "met" : "missed");
}

// A program change after the cells have run long enough to fill their lines
// (5.5 s at 48 kHz): the change block against the median block before it.
// Every 100 ms in the scenario above, a reset finds only 100 ms written.
void changeAfterLongRun() {
    const std::string name = "change after 8 s, 16 cells";
    if (!selected(name)) return;
    Timing steady, change;
    long rss = 0;
    for (int r = 0; r < 5; ++r) {
        VstSession s(options.library, 48000.0, 128);
        oursLinkAll(*s.plugin);
        s.run(8.0);
        steady.time(s, 100);
        s.plugin->dispatch(effSetProgram, 0, r % 2 == 0 ? 0 : 31);
        change.time(s, 1);
        rss = s.residentAddedKiB();
    }
    report(name + ": before", steady, rss);
    report(name + ": change", change, rss);
    std::printf("  change block / median block before: %.1f (%.0f us against a block period "
                "of %.0f us)\n",
                change.median() / steady.median(), change.median() * 1e6, 128 / 48000.0 * 1e6);
}

// A 30 s tail with silent input after 2 s of noise, all cells still sounding:
// the decaying echoes must not get slower (no subnormal arithmetic).
void silentTail() {
    const std::string name = "30 s tail, 16 cells";
    if (!selected(name)) return;
    VstSession s(options.library, 48000.0, 128);
    oursLinkAll(*s.plugin);
    s.run(2.0);
    s.silent = true;
    const long perSecond = s.blocksFor(1.0);
    Timing first, middle, last;
    first.time(s, perSecond);
    middle.time(s, 28 * perSecond);
    last.time(s, perSecond);
    report(name + ": first second", first, s.residentAddedKiB());
    report(name + ": last second", last, s.residentAddedKiB());
    std::printf("  last/first: median %.3f, total %.3f (target <= 1 within noise)\n",
                last.median() / first.median(), last.total() / first.total());
}

bool exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
            options.seconds = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--peer") == 0 && i + 1 < argc)
            options.peer = argv[++i];
        else if (std::strcmp(argv[i], "--against") == 0 && i + 1 < argc) {
            options.peer = argv[++i];
            options.against = true;
        }
        else if (std::strcmp(argv[i], "--lv2") == 0 && i + 1 < argc)
            options.lv2 = argv[++i];
        else if (std::strcmp(argv[i], "--clap") == 0 && i + 1 < argc)
            options.clap = argv[++i];
        else if (std::strcmp(argv[i], "--peer-lv2") == 0 && i + 1 < argc)
            options.peerLv2 = argv[++i];
        else if (std::strcmp(argv[i], "--vst3") == 0 && i + 1 < argc)
            options.vst3 = argv[++i];
        else if (std::strcmp(argv[i], "--peer-vst3") == 0 && i + 1 < argc)
            options.peerVst3 = argv[++i];
        else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc)
            options.only = argv[++i];
        else
            options.library = argv[i];
    }
    options.havePeer = exists(options.peer);
    vhost::hostClock().play(48000.0, bench::kTempo);
    // Both plug-ins on the processor the run started on: a move between two
    // rounds would compare different processors.
    const int cpu = sched_getcpu();
    if (cpu >= 0) {
        cpu_set_t only;
        CPU_ZERO(&only);
        CPU_SET(cpu, &only);
        sched_setaffinity(0, sizeof only, &only);
    }

    try {
        std::printf("%s%s%s; %.0f s timed per scenario and side, on processor %d\n",
                    options.library.c_str(),
                    options.havePeer ? " beside " : " (peer not installed: ",
                    options.havePeer ? options.peer.c_str() : "no ratios)", options.seconds, cpu);
        bench::Lv2World world;
        const LilvPlugin* oursLv2 = world.load(options.lv2, vok::lv2::kPluginUri);
        const LilvPlugin* peerLv2 =
            options.against ? nullptr : world.load(options.peerLv2, kPeerLv2Uri);
        if (options.against)
            std::printf("LV2: left out beside another build\n");
        else if (oursLv2 == nullptr)
            std::printf("LV2: %s holds no %s; no LV2 scenarios\n", options.lv2.c_str(),
                        vok::lv2::kPluginUri);
        else
            std::printf("LV2: %s%s%s\n", options.lv2.c_str(),
                        peerLv2 != nullptr ? " beside " : " (peer not installed: ",
                        peerLv2 != nullptr ? kPeerLv2Uri : "no ratios)");
        const bool lv2Pairs = !options.against && oursLv2 != nullptr;
        const auto lv2Peer = [&](const Lv2Setup& setup) {
            return peerLv2 != nullptr ? lv2(world, peerLv2, setup) : Make();
        };
        const auto vstPeer = [&](const Setup& ours, const Setup& peer) {
            if (!options.havePeer) return Make();
            return vst(options.peer, options.against ? ours : peer);
        };
        // The CLAP door beside the VST 2.4 door of the same build, both the same core.
        const bool clapPairs = !options.against && exists(options.clap);
        std::printf("CLAP: %s\n", clapPairs ? options.clap.c_str() : "no CLAP scenarios");
        header();
        const struct {
            const char* label;
            double rate;
            int block;
        } formats[] = {{"48 kHz, 128", 48000.0, 128},
                       {"48 kHz, 64", 48000.0, 64},
                       {"48 kHz, 32", 48000.0, 32},
                       {"44.1 kHz, 128", 44100.0, 128},
                       {"96 kHz, 128", 96000.0, 128}};
        for (const auto& f : formats) {
            paired(std::string("VST Init, ") + f.label, vst(options.library, oursInit),
                   "defaults", vstPeer(oursInit, peerDefaults), f.rate, f.block, 0.7);
            if (lv2Pairs)
                paired(std::string("LV2 Init, ") + f.label, lv2(world, oursLv2, oursInitLv2),
                       "defaults", lv2Peer(peerDefaultsLv2), f.rate, f.block, 0.7);
            if (clapPairs)
                paired(std::string("CLAP Init, ") + f.label, clap(options.clap, oursInitClap),
                       "the VST 2.4 door", vst(options.library, oursInit), f.rate, f.block, 1.02);
            paired(std::string("VST 16 cells Link 100 %, ") + f.label,
                   vst(options.library, oursLinkAll), "16 taps heavy",
                   vstPeer(oursLinkAll, peerHeavy), f.rate, f.block, 0.2);
            if (lv2Pairs)
                paired(std::string("LV2 16 cells Link 100 %, ") + f.label,
                       lv2(world, oursLv2, oursLinkAllLv2), "16 taps heavy",
                       lv2Peer(peerHeavyLv2), f.rate, f.block, 0.2);
            if (clapPairs)
                paired(std::string("CLAP 16 cells Link 100 %, ") + f.label,
                       clap(options.clap, oursLinkAllClap), "the VST 2.4 door",
                       vst(options.library, oursLinkAll), f.rate, f.block, 1.02);
        }
        // The VST 3 door over the same engine as the VST 2.4 door: within 2 %.
        if (!options.against && exists(options.vst3)) {
            paired("VST3 Init, 48 kHz, 128", vst3(options.vst3, oursInitVst3),
                   "our VST 2.4 edition", vst(options.library, oursInit), 48000.0, 128, 1.02);
            paired("VST3 16 cells Link 100 %, 48 kHz, 128", vst3(options.vst3, oursLinkAllVst3),
                   "our VST 2.4 edition", vst(options.library, oursLinkAll), 48000.0, 128, 1.02);
            const Make zam = exists(options.peerVst3) ? vst3(options.peerVst3, peerDefaultsVst3) : Make();
            if (!zam) std::printf("VST3 peer %s not installed: no ratios\n", options.peerVst3.c_str());
            paired("VST3 Init beside ZamDelay, 48 kHz, 128", vst3(options.vst3, oursInitVst3),
                   "ZamDelay VST3 defaults", zam, 48000.0, 128, NAN);
            paired("VST3 16 cells beside ZamDelay, 48 kHz, 128", vst3(options.vst3, oursLinkAllVst3),
                   "ZamDelay VST3 defaults", zam, 48000.0, 128, NAN);
        }
        const char* cellNames[16] = {"Clean",   "Ping Pong",    "Tape",     "Lofi",
                                     "Dark",    "Filter Sweep", "Pitch Up", "Pitch Down",
                                     "Reverse", "Distort",      "Rota",     "Vibrato",
                                     "Split",   "Ducked",       "Glitch",   "Ghost"};
        for (int k = 0; k < 16; ++k)
            alone(std::string("Single ") + cellNames[k] + ", mix 100", oursSingle(k), 10.0);
        programsInTurn();
        programSwitching();
        changeAfterLongRun();
        silentTail();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "process_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
