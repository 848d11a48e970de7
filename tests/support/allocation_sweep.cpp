/*
 * Runs an operation repeatedly, refusing allocation n on run n, and checks after each run that the
 * live block count is back where it began. An operation with three allocations and no fallback
 * takes four runs: three refused ones, then a clean one that ends the sweep.
 */
#include "tests/support/allocation_sweep.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/fault.h"
#include "tests/support/fault_log.h"
#include "tests/support/test_memory.h"

namespace test {
namespace {

constexpr uint64_t kMaxRuns = 100000;  // a guard against an operation that never ends

}  // namespace

SweepResult SweepAllocations(const std::function<bool()>& attempt,
                             const std::function<void()>& release) {
    SweepResult result;
    for (uint64_t n = 1; n <= kMaxRuns; ++n) {
        const int64_t before = TestMemory::Live();
        FaultLog log;
        TestMemory::RefuseNth(n);
        const bool succeeded = attempt();
        // Both answers are read before the refusal is lifted and before release runs, so they
        // describe the attempt alone.
        const bool refused = TestMemory::Refused();
        const bool refusedNew = TestMemory::RefusedNew();
        TestMemory::RefuseNothing();
        ++result.totalRuns;
        if (succeeded) {
            if (release) release();
            EXPECT_EQ(TestMemory::Live(), before) << "release after allocation " << n;
            // A success with no refusal means n lies past the operation's last allocation, so the
            // sweep is complete.
            if (!refused) return result;
            continue;
        }
        EXPECT_TRUE(refused) << "failed without a refusal at allocation " << n << "\n"
                             << log.Describe();
        // A failure without a refusal has another cause, and further runs would only repeat it.
        if (!refused) return result;
        ++result.refusedRuns;
        // A refused nothrow new raises no code; the engine's memory does.
        EXPECT_TRUE(refusedNew || log.Heard(RW_ERR_NO_MEMORY))
            << "allocation " << n << " refused without the out-of-memory code\n"
            << log.Describe();
        EXPECT_EQ(TestMemory::Live(), before) << "blocks left after allocation " << n;
        RwFault fault{};
        // Takes the fault this run left, so that it is not carried into the next one.
        RwFault_Take(&fault);
    }
    ADD_FAILURE() << "the operation still allocates after " << kMaxRuns << " runs";
    return result;
}

}  // namespace test
