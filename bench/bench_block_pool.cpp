// block_pool_fill: a pool filled entry by entry to many blocks (the way a
// large scene's frames and geometry arrive), then emptied in a scattered
// order, against malloc and free of the same entries.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "bench/engine_session.h"
#include "bench/pair.h"
#include "engine/core/memory.h"

namespace bench {
namespace {

constexpr uint32_t kEntrySize = 64;
constexpr uint32_t kEntriesPerBlock = 16;

void FillAndEmpty(RwBlockPool* pool, std::vector<void*>& entries) {
    for (void*& entry : entries) entry = RwBlockPool_Alloc(pool, 0x30000);
    for (size_t step = 0; step < entries.size(); ++step)
        RwBlockPool_Free(pool, entries[step * 7919 % entries.size()]);
}

void MallocAndFree(std::vector<void*>& entries) {
    for (void*& entry : entries) entry = std::malloc(kEntrySize);
    for (size_t step = 0; step < entries.size(); ++step)
        std::free(entries[step * 7919 % entries.size()]);
}

void BlockPoolFill(benchmark::State& state, int64_t count) {
    EngineSession session(Device::recording, 64, 64);
    if (!session.Started()) return state.SkipWithError("engine did not start");
    RwBlockPool* pool = RwBlockPool_Create(kEntrySize, kEntriesPerBlock, 0, 0x40000);
    if (!pool) return state.SkipWithError("no pool");
    std::vector<void*> entries(size_t(count), nullptr);  // 7919 is prime: every entry once
    PairClock clock;
    for (auto _ : state) {
        state.SetIterationTime(clock.Engine([&] { FillAndEmpty(pool, entries); }));
        clock.Baseline([&] { MallocAndFree(entries); });
    }
    RwBlockPool_Destroy(pool);
    ReportRates(state, clock, double(count), "entries/s");
}

}  // namespace

void RegisterBlockPoolBenchmarks() {
    Register("block_pool_fill", BlockPoolFill, Smoke() ? 1000 : 200000);
}

}  // namespace bench
