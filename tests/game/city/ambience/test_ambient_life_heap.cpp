// The ambient life's frame allocates nothing once warm: over 1000 updates
// at speed 20 on the generated Seattle, every heap allocation (the
// program's new and the engine's memory functions) is one of a turn or
// crossing path, or a lane queue, growing past the largest it held before.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/kernel.h"
#include "game/city/ambient_life.h"
#include "game/model/game.h"
#include "tests/game/city/city_fixture.h"

namespace {

std::atomic<bool> gCountHeap{false};
std::atomic<int64_t> gHeapAllocations{0};

void* CountedNew(std::size_t size) {
    if (gCountHeap.load(std::memory_order_relaxed)) ++gHeapAllocations;
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}

}  // namespace

// This program's allocations are counted while a test asks; its deletes
// free what those took.
void* operator new(std::size_t size) { return CountedNew(size); }
void* operator new[](std::size_t size) { return CountedNew(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

namespace city_test {
namespace {

// The engine's memory functions wrapped to count while installed.
class EngineHeapCount {
public:
    EngineHeapCount() : saved_(RwEngine->memory) {
        Saved() = saved_;
        RwEngine->memory.malloc = [](size_t size, uint32_t hint) {
            ++gHeapAllocations;
            return Saved().malloc(size, hint);
        };
        RwEngine->memory.realloc = [](void* block, size_t size, uint32_t hint) {
            ++gHeapAllocations;
            return Saved().realloc(block, size, hint);
        };
        RwEngine->memory.calloc = [](size_t count, size_t size, uint32_t hint) {
            ++gHeapAllocations;
            return Saved().calloc(count, size, hint);
        };
    }
    ~EngineHeapCount() { RwEngine->memory = saved_; }
    EngineHeapCount(const EngineHeapCount&) = delete;
    EngineHeapCount& operator=(const EngineHeapCount&) = delete;

private:
    static RwMemoryFuncs& Saved() {
        static RwMemoryFuncs funcs{};
        return funcs;
    }
    RwMemoryFuncs saved_;
};

// The capacities of every storage the step may grow: the cars' turn paths,
// the walkers' crossing paths and the lanes' queues.
std::vector<size_t> GrowableCapacities(SKCar& life) {
    std::vector<size_t> capacities;
    for (const CityCar& car : life.traffic.Cars())
        capacities.push_back(car.turnPath.GetControlPoints().capacity());
    for (int crowd = 0; crowd < CityPedestrians::kCrowds; ++crowd)
        for (const Pedestrian& walker : life.pedestrians.Records(crowd))
            capacities.push_back(walker.ownPath.GetControlPoints().capacity());
    for (const RoadNode& node : life.traffic.Nodes())
        for (const RoadExit& exit : node.exits) capacities.push_back(exit.queue.capacity());
    return capacities;
}

// The reallocations growing from each capacity to the later one need, at
// most one per doubling (or one from empty).
int64_t GrowthsBetween(const std::vector<size_t>& before, const std::vector<size_t>& after) {
    int64_t growths = 0;
    for (size_t i = 0; i < before.size(); ++i)
        for (size_t c = before[i]; c < after[i]; c = c ? 2 * c : 1) ++growths;
    return growths;
}

// A session of its own at speed 20, dropped before the city goes.
class AmbientLifeHeapTest : public CityTest {
protected:
    void SetUp() override {
        CityTest::SetUp();
        GetGame().session = std::make_unique<GameSession>();
        GetGame().session->SetSpeed(2);
    }
    void TearDown() override {
        city.reset();
        GetGame().session.reset();
        CityTest::TearDown();
    }
};

TEST_F(AmbientLifeHeapTest, AWarmFrameAllocatesOnlyWherePathsAndQueuesGrowPastTheirLargest) {
    LoadSeattle();
    SKCar& life = *city->ambientLife;
    ASSERT_EQ(life.traffic.Cars().size(), size_t(kCarCount));
    constexpr float kDt = 1.0f / 60.0f;
    for (int i = 0; i < 1000; ++i) life.Update(kDt);

    const std::vector<size_t> before = GrowableCapacities(life);
    gHeapAllocations = 0;
    {
        const EngineHeapCount engine;
        gCountHeap = true;
        for (int i = 0; i < 1000; ++i) life.Update(kDt);
        gCountHeap = false;
    }
    const int64_t counted = gHeapAllocations;
    const int64_t growths = GrowthsBetween(before, GrowableCapacities(life));
    EXPECT_LE(counted, growths) << counted << " allocations, " << growths << " growths";
}

}  // namespace
}  // namespace city_test
