// Counts heap allocations made by the calling thread and the blocks alive in the
// whole process, so that a check can show that an audio-thread call allocated
// nothing and that closing an instance returned everything it took.
#pragma once

namespace validate {

// Allocations (malloc, calloc, realloc, operator new, aligned forms) made by the
// calling thread since it started.
long threadAllocations();

// Heap blocks currently alive in the process, and their bytes.
long liveBlocks();
long liveBytes();

// False when the build cannot see the allocator (then both counts stay 0).
bool allocationsCounted();

// Allocations made by this thread while the scope is open.
class AllocationScope {
public:
    AllocationScope() : start(threadAllocations()) {}
    long count() const { return threadAllocations() - start; }

private:
    long start;
};

}  // namespace validate
