// Allocation failures while an effect is built: every allocation point is made
// to fail in turn, and whatever was built must be released again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "framework/FailingOperatorNew.h"
#include "framework/Plugin.h"
#include "framework/TestPlugin.h"

namespace vok {
namespace {

using test::allocationsUntilFailure;
using test::liveBlocks;

// Names long enough to live on the heap.
ParameterInfo heapyParameter(int i) {
    ParameterInfo info = test::continuousParameter("a parameter id that is long " + std::to_string(i),
                                                   0, 100, 50);
    info.name = "a parameter name that is long too";
    info.unit = "a unit that is also long enough";
    // One copy of this record needs storage for the id, the name, the unit, the vector and each of
    // its two strings, so copying it offers several separate points of failure.
    info.choices = {"first choice name, long enough", "second choice name, long enough"};
    return info;
}

// All the work happens in the constructor. When an allocation throws there, the destructor of this
// class does not run; only the base and its members already built are destroyed, so they alone
// must release everything.
class BuiltPlugin : public test::TestPlugin {
public:
    explicit BuiltPlugin(int parameterCount) {
        for (int i = 0; i < parameterCount; ++i) addParameter(heapyParameter(i));
        for (int i = 0; i < 3; ++i) {
            std::vector<float> values(static_cast<size_t>(parameterCount), 25.0f);
            addProgram("a program name longer than the short buffer " + std::to_string(i), values);
        }
    }
};

// Runs `attempt` with the k-th allocation failing, for k = 0, 1, ... until an
// attempt completes without meeting the failure; returns the number of failures.
template <typename Attempt>
int failEachAllocationInTurn(Attempt attempt) {
    // For an attempt with 6 allocations, k = 0 to 5 fail and are counted. At k = 6 it completes
    // with the counter run down to 0, which looks like a failure reached, so the loop goes on; k =
    // 7 completes with 1 left and ends it with 6.
    int failures = 0;
    for (long k = 0;; ++k) {
        allocationsUntilFailure = k;
        const bool completed = attempt();
        const bool failureWasReached = allocationsUntilFailure == 0;
        // Read the counter first, then disarm it: -1 keeps allocations between rounds from
        // failing.
        allocationsUntilFailure = -1;
        if (completed && !failureWasReached) return failures;
        if (!completed) ++failures;
    }
}

TEST(AllocationFailure, AddParameterIsAllOrNothing) {
    test::TestPlugin plugin;
    plugin.addParameter(heapyParameter(0));
    const ParameterInfo info = heapyParameter(1);
    const int failures = failEachAllocationInTurn([&] {
        // Taken anew in each round, because a round that completes leaves its parameter in the
        // plugin.
        const size_t sizeBefore = plugin.parameters.size();
        const long liveBefore = liveBlocks;
        try {
            plugin.addParameter(info);
        } catch (const std::bad_alloc&) {
            // The checks below may allocate themselves, so the failure is disarmed before them.
            allocationsUntilFailure = -1;
            EXPECT_EQ(plugin.parameters.size(), sizeBefore);
            EXPECT_EQ(plugin.parameterValues.size(), sizeBefore);
            EXPECT_EQ(liveBlocks, liveBefore) << "a failed add keeps nothing";
            return false;
        }
        return true;
    });
    // Without a lower bound the test would also pass if no allocation had ever failed.
    EXPECT_GT(failures, 3);
    ASSERT_EQ(plugin.parameters.size(), plugin.parameterValues.size());
    // More than one round may complete and add the record, so the last entry is checked and not a
    // fixed count.
    EXPECT_EQ(plugin.parameters.back().id, info.id);
}

TEST(AllocationFailure, FailedConstructionLeavesNothingBehind) {
    // Sampled once around all rounds, so a block lost in any of them shows at the end.
    const long liveBefore = liveBlocks;
    const int failures = failEachAllocationInTurn([] {
        try {
            BuiltPlugin plugin(5);
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    });
    EXPECT_GT(failures, 20);
    EXPECT_EQ(liveBlocks, liveBefore);
}

TEST(AllocationFailure, DestructionFreesEveryValueCell) {
    const long liveBefore = liveBlocks;
    auto* plugin = new BuiltPlugin(22);
    // With 22 parameters there must be more than one live block for each.
    EXPECT_GT(liveBlocks, liveBefore + 22);
    delete plugin;
    EXPECT_EQ(liveBlocks, liveBefore);
}

TEST(AllocationFailure, FailedAddProgramKeepsTheCallersValues) {
    test::TestPlugin plugin;
    std::vector<float> values = {1.0f, 2.0f};
    // Eight single adds fill a vector that doubles its capacity (1, 2, 4, 8). Other growth factors
    // need not end up full, hence the assertion after the loop.
    for (int i = 0; i < 8; ++i) {
        std::vector<float> filler = {0.0f};
        plugin.addProgram("p", filler);
    }
    ASSERT_EQ(plugin.programs.size(), plugin.programs.capacity()) << "the next add must grow";
    // Zero makes the very next allocation fail. It must be disarmed before the comparison below,
    // which builds a vector of its own.
    allocationsUntilFailure = 0;
    EXPECT_THROW(plugin.addProgram("p", values), std::bad_alloc);
    allocationsUntilFailure = -1;
    EXPECT_EQ(values, (std::vector<float>{1.0f, 2.0f}));
    EXPECT_EQ(plugin.programs.size(), 8u);
}

}  // namespace
}  // namespace vok
