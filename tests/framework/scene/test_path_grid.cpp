/*
 * Tests a grid of cells that counts footfalls and decides at random, from the engine's generator,
 * when a worn cell passes its wear test. The plain tests cover creating, clearing and refusing a
 * grid. The rest run on a live engine: they read the coming draws, restart the engine to rewind
 * the generator, and then predict what WearTest returns and how far it moves the count. The
 * predictions hold only if WearTest takes exactly the expected number of draws, as one draw more
 * or less shifts all that follow.
 */
#include "framework/scene/path_grid.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/kernel.h"
#include "engine/world/random.h"
#include "tests/support/scripted_driver.h"

namespace {

TEST(PathGrid, CreateAndClear) {
    PathGrid grid;
    grid.Clear();  // empty: only the counts
    EXPECT_EQ(grid.rowCount, 0);
    ASSERT_TRUE(grid.Create(3, 5));
    EXPECT_EQ(grid.rowCount, 3);
    EXPECT_EQ(grid.columnCount, 5);
    // The far corner of a 3 by 5 grid: rows are indexed first, then columns.
    const PathCell& cell = grid.rows[2][4];
    EXPECT_EQ(cell.occupant, nullptr);
    EXPECT_EQ(cell.wear, 0);
    EXPECT_FALSE(cell.HasAnyMark());
    EXPECT_EQ(cell.blocked, 0);
    // Leaves a trace that the next Create must not carry over into the new cells.
    grid.rows[0][0].wear = 9;
    // A filled grid is cleared first (the leak checker sees the old rows).
    ASSERT_TRUE(grid.Create(4, 2));
    EXPECT_EQ(grid.columnCount, 2);
    EXPECT_EQ(grid.rows[0][0].wear, 0);
    grid.Clear();
    EXPECT_EQ(grid.rows, nullptr);
    EXPECT_EQ(grid.rowCount + grid.columnCount, 0);
}

TEST(PathGrid, CreateRefusesCountsBelowOne) {
    PathGrid grid;
    ASSERT_TRUE(grid.Create(2, 2));
    for (const auto& [rows, columns] :
         std::vector<std::pair<int32_t, int32_t>>{{0, 4}, {4, 0}, {-1, 3}}) {
        // A refused call also empties the grid. The first pair shows it, as it meets the 2 by 2
        // grid made above; the later pairs start from an empty one.
        EXPECT_FALSE(grid.Create(rows, columns));
        EXPECT_EQ(grid.rows, nullptr);
        EXPECT_EQ(grid.rowCount + grid.columnCount, 0);
    }
}

// The engine's generator is seeded the same way at every start, so a test
// reads the draws, restarts the engine and knows what the wear test draws.
class WearTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::ScriptedDriver::Install();
        ASSERT_TRUE(RwKernel_Init(nullptr, 0, 0x400000));
        // The generator's plugin goes in after Init and before Open, the only stretch in which the
        // engine accepts plugins.
        ASSERT_TRUE(RpRandGen_AttachPlugin());
        Start();
        ASSERT_TRUE(grid.Create(8, 8));
    }
    void TearDown() override { test::StopEngine(); }

    void Start() {
        // The engine needs the address of a window handle; being static, the variable stays valid
        // after Start returns and is the same on a restart.
        static int window;
        ASSERT_TRUE(RwKernel_Open(&window));
        ASSERT_TRUE(RwKernel_Start());
    }
    void Restart() {
        ASSERT_TRUE(RwKernel_Stop());
        ASSERT_TRUE(RwKernel_Close());
        Start();
    }
    // Reads the next draws and then restarts, so the test begins again at the first of them. A
    // test calls it before it uses the generator itself.
    std::vector<uint32_t> Draws(int count) {
        std::vector<uint32_t> draws;
        for (int i = 0; i < count; ++i) draws.push_back(RpRandGen_Next());
        Restart();
        return draws;
    }

    PathGrid grid;
};

TEST_F(WearTest, CountsOnEvenFirstDrawsAndPassesOnTheSecond) {
    const std::vector<uint32_t> draws = Draws(400);
    size_t at = 0;
    int32_t wear = 0;
    while (at + 1 < draws.size()) {
        bool expected = false;
        // An odd first draw ends the step: no count, no second draw, result false. An even one
        // adds a footfall and takes a second draw, whose low six bits plus 32 must be below the
        // new count. With low bits 10, the step passes from a count of 43.
        if ((draws[at++] & 1u) == 0) {
            ++wear;
            expected = static_cast<int32_t>(draws[at++] & 63u) + 32 < wear;
        }
        ASSERT_EQ(grid.WearTest(3, 5), expected) << "draw " << at;
        // WearTest counts blocks from 1 and GetWear from 0, so block (3, 5) is cell (2, 4), stored
        // at rows[4][2].
        ASSERT_EQ(grid.GetWear(2, 4), wear);
    }
    EXPECT_GT(wear, 96);  // past the count where every counted step passes
}

// The threshold at its ends: low bits 63 pass only from a count of 96, low
// bits 0 from 33.
TEST_F(WearTest, ThresholdEnds) {
    const std::vector<uint32_t> draws = Draws(2000);
    struct Case {
        uint32_t lowBits;
        int32_t wearBefore;
        bool passes;
    };
    for (const Case& c :
         {Case{63, 94, false}, Case{63, 95, true}, Case{0, 31, false}, Case{0, 32, true}}) {
        size_t at = 0;
        while (!((draws[at] & 1u) == 0 && (draws[at + 1] & 63u) == c.lowBits)) ++at;
        ASSERT_LT(at + 1, draws.size());
        // Skips to just before the chosen pair, so that WearTest takes the even draw first and
        // then the one with the wanted low bits.
        for (size_t i = 0; i < at; ++i) RpRandGen_Next();
        grid.rows[6][6].wear = c.wearBefore;
        EXPECT_EQ(grid.WearTest(7, 7), c.passes) << c.lowBits << " " << c.wearBefore;
        EXPECT_EQ(grid.GetWear(6, 7), c.wearBefore + 1);
        // Rewinds the generator, since at counts from the first draw again in the next case.
        Restart();
    }
}

TEST_F(WearTest, MarkedBlockNeverCountsAndDrawsNothing) {
    const std::vector<uint32_t> draws = Draws(1);
    grid.rows[4][2].Mark();
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(grid.WearTest(3, 5));
    EXPECT_EQ(grid.GetWear(2, 4), 0);
    // The generator still stands at its first draw, so ten calls on a marked block took nothing
    // from it.
    EXPECT_EQ(RpRandGen_Next(), draws[0]);
}

// Clearing the marks keeps the block's footfalls; cleaning it counts them
// afresh.
TEST_F(WearTest, ClearedMarksKeepTheFootfallsACleanedBlockForgetsThem) {
    for (int i = 0; i < 20; ++i) grid.WearTest(3, 5);
    const int32_t walked = grid.GetWear(2, 4);
    ASSERT_GT(walked, 0);
    PathCell& block = grid.rows[4][2];
    block.Mark();
    block.MarkDecal();
    EXPECT_TRUE(block.IsMarked());
    EXPECT_TRUE(block.HasDecalMark());
    block.ClearMarks();
    EXPECT_FALSE(block.HasAnyMark());
    EXPECT_EQ(grid.GetWear(2, 4), walked);
    // The two marks are separate: a decal mark shows in HasAnyMark but does not make the block
    // IsMarked.
    block.MarkDecal();
    EXPECT_FALSE(block.IsMarked()) << "a decal mark alone";
    EXPECT_TRUE(block.HasAnyMark());
    block.Clean();
    EXPECT_FALSE(block.HasAnyMark());
    EXPECT_EQ(grid.GetWear(2, 4), 0);
}

}  // namespace
