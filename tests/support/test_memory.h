#pragma once
// Memory functions for engine tests: they count the blocks alive, and a test
// can make chosen allocations fail (by their order since the plan was set,
// their hint, or whether they resize).

#include <cstdint>
#include <functional>

#include "engine/core/memory.h"

namespace test {

// What the policy is asked: the allocation's number since the plan was set
// (from 1), its hint, and whether it resizes an existing block.
using RefusalPlan = std::function<bool(uint64_t nth, uint32_t hint, bool resize)>;

class TestMemory {
public:
    static const RwMemoryFuncs* Funcs();

    // Blocks allocated through Funcs() and not yet freed.
    static int64_t Live();
    static const int64_t& LiveCounter();

    // Replaces the plan and restarts its numbering; null refuses nothing.
    static void Refuse(RefusalPlan plan);
    static void RefuseNothing() { Refuse(nullptr); }
    static void RefuseAll() {
        Refuse([](uint64_t, uint32_t, bool) { return true; });
    }
    // Only the n-th allocation from now; the n-th and every later one.
    static void RefuseNth(uint64_t n);
    static void RefuseFrom(uint64_t n);
    // Whether an allocation was refused since the plan was set.
    static bool Refused();

    // Whether `new (std::nothrow)` takes its numbers from the plan too, for
    // the framework's code (off: the engine's sweeps refuse its memory alone).
    // Its blocks are not counted by Live(); the leak checker sees them.
    static void PlanNothrowNew(bool on);
    // Whether the refused allocation was a nothrow new, which raises no code.
    static bool RefusedNew();
    // Asked by the replaced nothrow new: true to refuse this one.
    static bool RefuseNothrowNew();
};

}  // namespace test
