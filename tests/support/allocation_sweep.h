#pragma once
// The allocation-failure sweep: an operation is run again and again with its
// first, second, third ... allocation refused until a run meets no refusal.
// Every run that met one and failed must answer failure, raise the
// out-of-memory code and leave no block behind. A run that succeeds despite
// the refusal (a fallback) is released and the sweep goes on.
// Needs the engine's memory to be TestMemory::Funcs(); with
// TestMemory::PlanNothrowNew the program's nothrow news are refused in turn too.

#include <functional>

namespace test {

struct SweepResult {
    int refusedRuns = 0;  // runs whose refused allocation made them fail
    int totalRuns = 0;    // including the last, unrefused one
};

// `attempt` answers whether the operation succeeded; `release` undoes a
// success (null: nothing to undo). Checks are reported as test failures
// naming the refused allocation.
SweepResult SweepAllocations(const std::function<bool()>& attempt,
                             const std::function<void()>& release = nullptr);

}  // namespace test
