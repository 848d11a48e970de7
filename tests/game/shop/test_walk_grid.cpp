// Cells and world positions of a walk grid.

#include <gtest/gtest.h>

#include <limits>

#include "framework/scene/inches.h"

#include "game/shop/walk_grid.h"

namespace {

class WalkGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Create takes rows before columns, while Cell takes the column first: this grid has 4
        // columns and 3 rows, and Cell(3, 2) is its last cell.
        ASSERT_TRUE(grid.Create(3, 4));
        grid.origin = RwVec3{-10.0f, 2.0f, 100.0f};
        grid.Cell(3, 2).height = 9.5f;
    }
    WalkGrid grid;
};

TEST_F(WalkGridTest, ACellsCentreStandsAtItsHeight) {
    RwVec3 centre{};
    EXPECT_TRUE(grid.CellToWorld(3, 2, &centre));
    EXPECT_FLOAT_EQ(centre.x, 3 * Inches(2) - 10.0f + Inches(1));
    // The height stands as stored; the origin's y of 2 is not added.
    EXPECT_EQ(centre.y, 9.5f);
    EXPECT_FLOAT_EQ(centre.z, 2 * Inches(2) + 100.0f + Inches(1));
    EXPECT_FALSE(grid.CellToWorld(4, 2, &centre));
    // A refused cell still has its y written, so the earlier 9.5 does not survive.
    EXPECT_EQ(centre.y, WalkGrid::kOutsideHeight);
}

// The answer is true even for cells outside the grid, so callers must check the range themselves.
// Large values stop at 100000000 either way, and NaN takes the negative end.
TEST_F(WalkGridTest, PointsTruncateTowardZeroAndNeverOverflow) {
    struct Case {
        const char* what;
        RwVec3 point;
        int32_t column;
        int32_t row;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"inside", {-10.0f + 5.1f, 0.0f, 100.0f + 10.2f}, 1, 2},
        {"just before the origin truncates to 0", {-10.0f - 1.0f, 0.0f, 99.0f}, 0, 0},
        {"far outside", {1e30f, 0.0f, -1e30f}, 100000000, -100000000},
        {"not a number", {nan, 0.0f, nan}, -100000000, -100000000},
    };
    for (const Case& c : cases) {
        // No case expects 7, so an output left unwritten shows.
        int32_t column = 7;
        int32_t row = 7;
        EXPECT_TRUE(grid.WorldToCell(&c.point, &column, &row)) << c.what;
        EXPECT_EQ(column, c.column) << c.what;
        EXPECT_EQ(row, c.row) << c.what;
    }
}

TEST_F(WalkGridTest, OutsideTheGridThereIsNoFloorAndNoMess) {
    EXPECT_EQ(grid.GetCellHeight(3, 2), 9.5f);
    for (const auto& [c, r] : {std::pair{-1, 0}, {0, -1}, {4, 0}, {0, 3}}) {
        EXPECT_EQ(grid.GetCellHeight(c, r), -1000.0f);
        EXPECT_FALSE(grid.HasMess(c, r));
    }
    EXPECT_FALSE(grid.HasMess(1, 1));
    grid.Cell(1, 1).Mark();
    EXPECT_TRUE(grid.HasMess(1, 1));
    // With the mark gone, the decal alone must count as mess.
    grid.Cell(1, 1).Unmark();
    grid.Cell(1, 1).MarkDecal();
    EXPECT_TRUE(grid.HasMess(1, 1));
}

}  // namespace
