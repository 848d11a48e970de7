// The ambient life's frame allocates nothing once warm: over 1000 updates
// of SKCar at speed 20 on the generated Seattle (traffic, walkers, movers,
// the boat's wake and the sun), neither the program's new nor the engine's
// memory functions are called: lane queues and turn and crossing paths keep
// their storage.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "engine/core/kernel.h"
#include "game/city/ambient_life.h"
#include "game/model/game.h"
#include "tests/game/city/city_fixture.h"
#include "tests/support/heap/heap_count.h"

namespace city_test {
namespace {

// The engine's memory functions wrapped to count while installed.
class EngineHeapCount {
public:
    EngineHeapCount() : saved_(RwEngine->memory) {
        State() = {saved_, 0};
        RwEngine->memory.malloc = [](size_t size, uint32_t hint) {
            ++State().allocations;
            return State().saved.malloc(size, hint);
        };
        RwEngine->memory.realloc = [](void* block, size_t size, uint32_t hint) {
            ++State().allocations;
            return State().saved.realloc(block, size, hint);
        };
        RwEngine->memory.calloc = [](size_t count, size_t size, uint32_t hint) {
            ++State().allocations;
            return State().saved.calloc(count, size, hint);
        };
    }
    ~EngineHeapCount() { RwEngine->memory = saved_; }
    EngineHeapCount(const EngineHeapCount&) = delete;
    EngineHeapCount& operator=(const EngineHeapCount&) = delete;

    int64_t Allocations() const { return State().allocations; }

private:
    struct Counted {
        RwMemoryFuncs saved;
        int64_t allocations;
    };
    static Counted& State() {
        static Counted state{};
        return state;
    }
    RwMemoryFuncs saved_;
};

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

TEST_F(AmbientLifeHeapTest, AThousandWarmUpdatesAtSpeedTwentyAllocateNothing) {
    LoadSeattle();
    SKCar& life = city->AmbientLife();
    ASSERT_EQ(life.Traffic().Cars().size(), size_t(kCarCount));
    constexpr float kDt = 1.0f / 60.0f;
    for (int i = 0; i < 1000; ++i) life.Update(kDt);

    const test::HeapCount heap;
    const EngineHeapCount engine;
    for (int i = 0; i < 1000; ++i) life.Update(kDt);
    EXPECT_EQ(heap.Allocations(), 0);
    EXPECT_EQ(engine.Allocations(), 0);
}

}  // namespace
}  // namespace city_test
