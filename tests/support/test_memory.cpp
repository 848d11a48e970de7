/*
 * Counts live blocks and refuses chosen allocations for the engine's memory functions and, when
 * switched on, for nothrow new. A request is numbered and put to the plan by refuse() before the
 * heap is touched, so a refused one allocates nothing. The counters and the plan are file globals
 * used without a lock; setting a plan restarts the numbering and clears the refusal flags but
 * leaves the live count alone.
 */
#include "tests/support/test_memory.h"

#include <cstdlib>
#include <new>
#include <utility>

namespace test {
namespace {

int64_t gLive = 0;
uint64_t gCount = 0;
bool gRefused = false;
bool gPlanNew = false;
bool gRefusedNew = false;
RefusalPlan gPlan;
// The hint a nothrow new is asked with: no engine hint has all bits set.
constexpr uint32_t kNewHint = 0xFFFFFFFFu;

// The number rises even with no plan set; Refuse() puts it back to 0, so RefuseNth(1) hits the
// very next request.
bool refuse(uint32_t hint, bool resize) {
    ++gCount;
    if (!gPlan || !gPlan(gCount, hint, resize)) return false;
    gRefused = true;
    return true;
}

void* counted(void* block) {
    if (block) ++gLive;
    return block;
}

void* allocate(size_t size, uint32_t hint) {
    return refuse(hint, false) ? nullptr : counted(std::malloc(size));
}

void release(void* block) {
    if (block) --gLive;
    std::free(block);
}

// A refused resize returns before realloc, so the old block stays valid and counted. Only a null
// block adds to the count, as a resize merely moves a block already counted.
void* reallocate(void* block, size_t size, uint32_t hint) {
    if (refuse(hint, block != nullptr)) return nullptr;
    void* moved = std::realloc(block, size);
    if (moved && !block) ++gLive;
    return moved;
}

void* allocateZeroed(size_t count, size_t size, uint32_t hint) {
    return refuse(hint, false) ? nullptr : counted(std::calloc(count, size));
}

constexpr RwMemoryFuncs kFuncs = {allocate, release, reallocate, allocateZeroed};

}  // namespace

const RwMemoryFuncs* TestMemory::Funcs() { return &kFuncs; }

int64_t TestMemory::Live() { return gLive; }

const int64_t& TestMemory::LiveCounter() { return gLive; }

void TestMemory::Refuse(RefusalPlan plan) {
    gPlan = std::move(plan);
    gCount = 0;
    gRefused = false;
    gRefusedNew = false;
}

void TestMemory::RefuseNth(uint64_t n) {
    Refuse([n](uint64_t nth, uint32_t, bool) { return nth == n; });
}

void TestMemory::RefuseFrom(uint64_t n) {
    Refuse([n](uint64_t nth, uint32_t, bool) { return nth >= n; });
}

bool TestMemory::Refused() { return gRefused; }

void TestMemory::PlanNothrowNew(bool on) { gPlanNew = on; }

bool TestMemory::RefusedNew() { return gRefusedNew; }

bool TestMemory::RefuseNothrowNew() {
    // The switch is tested first, so that while it is off a nothrow new takes no number from the
    // plan.
    if (!gPlanNew || !refuse(kNewHint, false)) return false;
    gRefusedNew = true;
    return true;
}

}  // namespace test

// The program's code allocates with `new (std::nothrow)`; these let a sweep
// refuse it. Unplanned, they answer what the library's would.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (test::TestMemory::RefuseNothrowNew()) return nullptr;
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    if (test::TestMemory::RefuseNothrowNew()) return nullptr;
    try {
        return ::operator new[](size);
    } catch (...) {
        return nullptr;
    }
}
