// The game object and its first tables, made with each allocation refused
// in turn: each refused run answers null and leaves nothing behind.

#include <gtest/gtest.h>

#include "game/model/game.h"
#include "tests/support/allocation_sweep.h"
#include "tests/support/test_memory.h"

namespace {

TEST(GameSweepTest, AGameThatCannotBeMadeWholeIsNull) {
    test::TestMemory::PlanNothrowNew(true);
    const test::SweepResult result = test::SweepAllocations([] {
        const std::unique_ptr<Game> game = Game::Create();
        EXPECT_TRUE(!game || (game->tables && !game->company && !game->session));
        return game != nullptr;
    });
    test::TestMemory::PlanNothrowNew(false);
    EXPECT_EQ(result.refusedRuns, 2);  // the game, its tables
}

}  // namespace
