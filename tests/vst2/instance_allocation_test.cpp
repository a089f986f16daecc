// Allocation failures while an instance is created: the record's calloc, and
// every allocation of the object's construction in turn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "framework/FailingOperatorNew.h"
#include "framework/TestPlugin.h"
#include "vst2/Instance.h"
#include "vst2/vst24.h"

extern "C" void* __libc_calloc(size_t count, size_t size);

namespace {

bool failNextCalloc = false;

}  // namespace

// The effect record is the only calloc of the plug-in; this program's calloc
// fails it on request and otherwise is the C library's.
extern "C" void* calloc(size_t count, size_t size) {
    if (failNextCalloc) {
        failNextCalloc = false;
        return nullptr;
    }
    return __libc_calloc(count, size);
}

namespace vok {
namespace {

using test::allocationsUntilFailure;
using test::liveBlocks;

int destroyed = 0;

class BuiltPlugin : public test::TestPlugin {
public:
    BuiltPlugin() {
        for (int i = 0; i < 4; ++i) {
            ParameterInfo info =
                test::continuousParameter("an identifier long enough " + std::to_string(i), 0, 1, 0);
            info.name = "a display name long enough for the heap";
            addParameter(info);
        }
        std::vector<float> values(4, 0.5f);
        addProgram("a program name long enough for the heap", values);
    }
    ~BuiltPlugin() override { ++destroyed; }
};

Plugin* construct() { return new BuiltPlugin(); }

TEST(InstanceAllocation, RecordThatCannotBeAllocatedDestroysTheObject) {
    const long liveBefore = liveBlocks;
    const int destroyedBefore = destroyed;
    failNextCalloc = true;
    EXPECT_EQ(createInstance(nullptr, construct), nullptr);
    EXPECT_FALSE(failNextCalloc) << "the record was asked for";
    EXPECT_EQ(destroyed, destroyedBefore + 1);
    EXPECT_EQ(liveBlocks, liveBefore);
}

TEST(InstanceAllocation, ConstructionFailingAnywhereLeavesNothingBehind) {
    const long liveBefore = liveBlocks;
    int failures = 0;
    for (long k = 0;; ++k) {
        allocationsUntilFailure = k;
        AEffect* effect = createInstance(nullptr, construct);
        const bool reached = allocationsUntilFailure == 0;
        allocationsUntilFailure = -1;
        if (effect == nullptr) {
            ++failures;
            EXPECT_EQ(liveBlocks, liveBefore) << "failing allocation " << k;
            continue;
        }
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        EXPECT_EQ(liveBlocks, liveBefore);
        if (!reached) break;
    }
    EXPECT_GT(failures, 10);
}

}  // namespace
}  // namespace vok
