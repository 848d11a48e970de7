#include "tests/support/test_memory.h"

#include <cstdlib>
#include <utility>

namespace test {
namespace {

int64_t gLive = 0;
uint64_t gCount = 0;
bool gRefused = false;
RefusalPlan gPlan;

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
}

void TestMemory::RefuseNth(uint64_t n) {
    Refuse([n](uint64_t nth, uint32_t, bool) { return nth == n; });
}

void TestMemory::RefuseFrom(uint64_t n) {
    Refuse([n](uint64_t nth, uint32_t, bool) { return nth >= n; });
}

bool TestMemory::Refused() { return gRefused; }

}  // namespace test
