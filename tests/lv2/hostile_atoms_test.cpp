// A time port sequence whose sizes lie or whose atoms are of the wrong kind is read no
// further than the sequence says it reaches. Each buffer, 64-bit aligned as LV2 has it, ends at
// the first such boundary after the sequence, where a page starts that the process may not
// read: a read past the end stops the test.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#include <lv2/atom/atom.h>
#include <lv2/time/time.h>

#include "lv2/Lv2Rig.h"
#include "lv2/Renders.h"

namespace vok::test {
namespace {

// A readable page followed by one that is not: what is placed here ends at the second.
class GuardedPage {
public:
    GuardedPage() : page(static_cast<size_t>(sysconf(_SC_PAGESIZE))) {
        void* p = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED || mprotect(static_cast<uint8_t*>(p) + page, page, PROT_NONE) != 0) {
            throw std::runtime_error("no guarded page");
        }
        base = static_cast<uint8_t*>(p);
    }
    ~GuardedPage() { munmap(base, 2 * page); }
    GuardedPage(const GuardedPage&) = delete;
    GuardedPage& operator=(const GuardedPage&) = delete;

    void* place(const std::vector<uint8_t>& bytes) {
        uint8_t* at = base + page - ((bytes.size() + 7) & ~size_t{7});
        std::memcpy(at, bytes.data(), bytes.size());
        return at;
    }

private:
    size_t page;
    uint8_t* base = nullptr;
};

// A time port buffer written word by word, as a host with its own atom code would.
struct Bytes {
    std::vector<uint8_t> data;

    size_t u32(uint32_t v) { return raw(&v, sizeof v); }
    size_t i64(int64_t v) { return raw(&v, sizeof v); }
    size_t f32(float v) { return raw(&v, sizeof v); }
    size_t f64(double v) { return raw(&v, sizeof v); }
    void padTo8() { data.resize((data.size() + 7) & ~size_t{7}, 0); }
    void set(size_t at, uint32_t v) { std::memcpy(data.data() + at, &v, sizeof v); }
    uint32_t at(size_t at) const {
        uint32_t v;
        std::memcpy(&v, data.data() + at, sizeof v);
        return v;
    }

    size_t raw(const void* v, size_t n) {
        const size_t at = data.size();
        data.resize(at + n);
        std::memcpy(data.data() + at, v, n);
        return at;
    }
};

// Where the size and type words of a sequence with one position sit, for the cases to bend.
struct Layout {
    size_t sequenceSize, eventTime, eventSize, eventType, otype, speedSize, tempoSize, tempoType,
        beatSize, beatType;
};

class HostileAtoms : public ::testing::Test {
protected:
    void SetUp() override {
        rig.connectAudio(in.left.data(), in.right.data(), out.left.data(), out.right.data());
        rig.activate();
    }

    LV2_URID id(const char* uri) { return rig.uris.id(uri); }

    // A sequence of one time:Position at frame 10: speed 1, 96 BPM, beat 4.
    Bytes position(Layout& l) {
        Bytes b;
        l.sequenceSize = b.u32(0);
        b.u32(id(LV2_ATOM__Sequence));
        b.u32(0);  // unit: frames
        b.u32(0);
        l.eventTime = b.i64(10);
        l.eventSize = b.u32(0);
        l.eventType = b.u32(id(LV2_ATOM__Object));
        b.u32(0);  // object id
        l.otype = b.u32(id(LV2_TIME__Position));
        auto property = [&](const char* key, const char* type, auto value, size_t& size) {
            b.u32(id(key));
            b.u32(0);  // context
            size = b.u32(sizeof value);
            const size_t typeAt = b.u32(id(type));
            b.raw(&value, sizeof value);
            b.padTo8();
            return typeAt;
        };
        property(LV2_TIME__speed, LV2_ATOM__Float, 1.0f, l.speedSize);
        l.tempoType = property(LV2_TIME__beatsPerMinute, LV2_ATOM__Float, 96.0f, l.tempoSize);
        l.beatType = property(LV2_TIME__beat, LV2_ATOM__Double, 4.0, l.beatSize);
        b.set(l.eventSize, static_cast<uint32_t>(b.data.size() - l.eventType - 4));
        b.set(l.sequenceSize, static_cast<uint32_t>(b.data.size() - sizeof(LV2_Atom)));
        return b;
    }

    // Runs a block with `bytes` on the time port, cut where the sequence says it ends.
    void runWith(Bytes bytes) {
        const size_t claimed = sizeof(LV2_Atom) + bytes.at(0);
        if (claimed < bytes.data.size()) bytes.data.resize(claimed);
        rig.connect(lv2::kTimePort, guard.place(bytes.data));
        out = silence(kFrames);
        std::fill(out.left.begin(), out.left.end(), std::numeric_limits<float>::quiet_NaN());
        rig.connectAudio(in.left.data(), in.right.data(), out.left.data(), out.right.data());
        rig.run(kFrames);
        EXPECT_TRUE(allFinite(out)) << "a frame was not written";
    }

    static constexpr uint32_t kFrames = 64;
    Lv2Rig rig{kSampleRate};
    GuardedPage guard;
    Stereo in = makePlucks(kFrames), out = silence(kFrames);
};

// Shortens the object and the sequence by `bytes` together, so that only the object's own
// contents lie.
void cutObject(Bytes& b, const Layout& l, uint32_t bytes) {
    b.set(l.eventSize, b.at(l.eventSize) - bytes);
    b.set(l.sequenceSize, b.at(l.sequenceSize) - bytes);
}

TEST_F(HostileAtoms, SizesThatLieAreNotFollowed) {
    constexpr uint32_t kHuge = 0xFFFFFFF0u;
    struct Case {
        const char* what;
        void (*bend)(Bytes&, const Layout&);
    };
    const Case cases[] = {
        {"an empty sequence", [](Bytes& b, const Layout& l) { b.set(l.sequenceSize, 8); }},
        {"a sequence shorter than its body", [](Bytes& b, const Layout& l) { b.set(l.sequenceSize, 4); }},
        {"a sequence that cuts the event's header",
         [](Bytes& b, const Layout& l) { b.set(l.sequenceSize, 20); }},
        {"a sequence that cuts the event's atom",
         [](Bytes& b, const Layout& l) { b.set(l.sequenceSize, 40); }},
        {"a sequence that cuts the last value",
         [](Bytes& b, const Layout& l) { b.set(l.sequenceSize, b.at(l.sequenceSize) - 4); }},
        {"an event larger than the sequence", [](Bytes& b, const Layout& l) { b.set(l.eventSize, kHuge); }},
        {"an event a byte past the sequence",
         [](Bytes& b, const Layout& l) { b.set(l.eventSize, b.at(l.eventSize) + 1); }},
        {"an event too short for an object", [](Bytes& b, const Layout& l) { b.set(l.eventSize, 4); }},
        {"an object that ends before its last value", [](Bytes& b, const Layout& l) { cutObject(b, l, 8); }},
        {"an object that cuts its last property's header",
         [](Bytes& b, const Layout& l) { cutObject(b, l, 12); }},
        {"a value larger than the object", [](Bytes& b, const Layout& l) { b.set(l.speedSize, kHuge); }},
        {"the last value a byte past the object",
         [](Bytes& b, const Layout& l) { b.set(l.beatSize, 9); }},
        {"the last value eight bytes past the object",
         [](Bytes& b, const Layout& l) { b.set(l.beatSize, 16); }},
        {"a value of the largest size", [](Bytes& b, const Layout& l) { b.set(l.tempoSize, 0xFFFFFFFFu); }},
        {"a double of four bytes", [](Bytes& b, const Layout& l) { b.set(l.beatSize, 4); }},
        {"a float of no bytes", [](Bytes& b, const Layout& l) { b.set(l.tempoSize, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Layout l;
        Bytes b = position(l);
        c.bend(b, l);
        runWith(b);
    }
}

TEST_F(HostileAtoms, AtomsOfTheWrongKindAreNotRead) {
    struct Case {
        const char* what;
        size_t Layout::*word;
        const char* uri;
    };
    const Case cases[] = {
        {"an event that is an integer", &Layout::eventType, LV2_ATOM__Int},
        {"an event that is a sequence", &Layout::eventType, LV2_ATOM__Sequence},
        {"an object that is no position", &Layout::otype, LV2_TIME__Rate},
        {"a tempo that is a string", &Layout::tempoType, LV2_ATOM__String},
        {"a beat that is a vector", &Layout::beatType, LV2_ATOM__Vector},
        {"a beat of a type nobody mapped", &Layout::beatType, "urn:nowhere:type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Layout l;
        Bytes b = position(l);
        b.set(l.*c.word, id(c.uri));
        runWith(b);
    }
}

TEST_F(HostileAtoms, FramesOutsideTheBlockAreHeld) {
    for (const int64_t frame : {int64_t{-5}, int64_t{kFrames}, std::numeric_limits<int64_t>::max(),
                                std::numeric_limits<int64_t>::min()}) {
        SCOPED_TRACE(frame);
        Layout l;
        Bytes b = position(l);
        std::memcpy(b.data.data() + l.eventTime, &frame, sizeof frame);
        runWith(b);
    }
}

// Three words of a position after the sequence header, and the sequence's size, replaced by
// values drawn from a fixed generator.
TEST_F(HostileAtoms, RandomWordsNeverReachPastTheSequence) {
    Layout l;
    Bytes one = position(l);
    const uint32_t words = static_cast<uint32_t>((one.data.size() - sizeof(LV2_Atom_Sequence)) / 4);
    uint32_t state = 12345u;
    auto draw = [&] { return state = state * 1664525u + 1013904223u; };
    for (int round = 0; round < 2000; ++round) {
        Bytes b = one;
        const uint32_t body = one.at(0);
        b.set(0, body - draw() % 64);
        for (int k = 0; k < 3; ++k) {
            const uint32_t v = draw();
            const uint32_t small = v % 128, choices[] = {small, v, 0xFFFFFFFFu - small, id(LV2_ATOM__Float)};
            b.set(sizeof(LV2_Atom_Sequence) + 4 * (draw() % words), choices[(v >> 8) % 4]);
        }
        runWith(b);
        if (HasFailure()) break;
    }
}

}  // namespace
}  // namespace vok::test
