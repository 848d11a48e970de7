// Walk grids built from hand-made shop worlds: floor heights, the upper
// level and its stairs, obstacles and the box the grids cover.

#include <gtest/gtest.h>

#include "framework/scene/inches.h"
#include "game/shop/walk_grid.h"
#include "tests/game/shop/shop_engine_test.h"
#include "tests/support/shop_scene_test_seam.h"

namespace {

using shop_test::ShopEngineTest;

// Builds small shop worlds from flat rectangles, has the scene turn them into a floor grid and an
// upper grid, and checks the heights, blocked flags and stairs that come out. The order counts:
// make the world, add the pieces, set the shop level where a test needs one, call BuildShopGrids,
// and read cells after that. Tests that loop over cases replace the fixture's scene, so that each
// case starts from an empty one. Cells are two inches (5.08 units) wide, so the middle of cell 1
// lies at 5.08 + 2.54 = 7.62.
float CentreOf(int cell) { return float(cell) * WalkGrid::kCell + Inches(1); }

class GridBuild : public ShopEngineTest {
protected:
    // A 4 x 4 cell floor at height 0 (20 units a side).
    RpWorld* FloorWorld() {
        RpWorld* world = MakeSceneWorld();
        // Flat takes x and z of two corners, then the height. 20 / 5.08 is 3.94, which rounds up
        // to the 4 cells a side.
        AddSurface(world, Flat(0, 0, 20, 20, 0), "mat_floor_tiles");
        return world;
    }
    // A small piece inside one cell at that height.
    void AddInCell(int c, int r, float y, const char* material, bool scenery = true) {
        // The piece runs from 1 to 4 units into the cell, so it covers the middle at 2.54 and
        // touches no neighbour. In cell 3 it ends at 15.24 + 4 = 19.24, still inside the 20 unit
        // floor, so it does not widen the box.
        const float x0 = float(c) * WalkGrid::kCell + 1.0f;
        const float z0 = float(r) * WalkGrid::kCell + 1.0f;
        // The piece joins the world the scene already has, so FloorWorld has to run first.
        AddSurface(scene->World(), Flat(x0, z0, x0 + 3.0f, z0 + 3.0f, y), material, scenery);
    }
    // Call this only after a build that succeeded: a failed one leaves the grid's rows null.
    const PathCell& Floor(int c, int r) { return scene->Grids().Floor().Cell(c, r); }
    const PathCell& Upper(int c, int r) { return scene->Grids().Upper().Cell(c, r); }
};

TEST_F(GridBuild, TheGridsCoverTheFloorsBoxInWholeCells) {
    FloorWorld();
    ShopSceneTestSeam::AtLevel(*scene, 1);
    ASSERT_TRUE(scene->BuildShopGrids());
    for (const WalkGrid* grid : {&scene->Grids().Floor(), &scene->Grids().Upper()}) {
        EXPECT_EQ(grid->columnCount, 4);
        EXPECT_EQ(grid->rowCount, 4);
        EXPECT_EQ(grid->origin.x, 0.0f);
        EXPECT_EQ(grid->origin.z, 0.0f);
    }
    for (int c = 0; c < 4; ++c) {
        // The last cell spans 15.24 to 20.32 and so sticks out past the floor's edge at 20, yet it
        // must still count as floor.
        EXPECT_EQ(Floor(c, 3).blocked, 0) << "the last row is filled, column " << c;
        EXPECT_EQ(Floor(3, c).blocked, 0) << "the last column is filled, row " << c;
    }
    EXPECT_FALSE(scene->HasStairs());
    EXPECT_FALSE(scene->IsNearCounter(0, 0)) << "without a serve locator nothing is near";
}

TEST_F(GridBuild, AFloorAFewUnitsUpIsTakenBelowTheTopLevelOnly) {
    struct Case {
        int level;
        float height;
    };
    for (const Case& c : {Case{1, 20.0f}, Case{4, 20.0f}, Case{5, 0.0f}}) {
        // A fresh scene keeps the step and the level of the previous case out of this one.
        scene = std::make_unique<shop_test::TestShopScene>();
        FloorWorld();
        AddInCell(1, 1, 20.0f, "mat_floor_step");
        ShopSceneTestSeam::AtLevel(*scene, c.level);
        ASSERT_TRUE(scene->BuildShopGrids()) << c.level;
        // The step lies 20 above the tiles: levels 1 and 4 take its height, while level 5 keeps
        // the 0 of the tiles below.
        EXPECT_EQ(Floor(1, 1).height, c.height) << c.level;
        EXPECT_EQ(Floor(1, 1).blocked, 0) << "floor is no obstacle, level " << c.level;
        EXPECT_EQ(Floor(2, 2).height, 0.0f) << c.level;
    }
}

TEST_F(GridBuild, TheUpperGridTakesTheHighestFloorAndItsLowestCellIsTheStairs) {
    FloorWorld();
    AddInCell(1, 1, 30.0f, "mat_floor_step");
    AddInCell(2, 1, 45.0f, "mat_floor_step");
    AddInCell(2, 2, 60.0f, "mat_floor_platform");
    // At 4 units up this piece is lower than the step at 30, but it does not become the stairs,
    // because its upper cell stays at 0.
    AddInCell(3, 3, 4.0f, "mat_floor_mat");
    ShopSceneTestSeam::AtLevel(*scene, 1);
    ASSERT_TRUE(scene->BuildShopGrids());
    EXPECT_EQ(Upper(1, 1).height, 30.0f);
    EXPECT_EQ(Upper(2, 1).height, 45.0f);
    EXPECT_EQ(Upper(2, 2).height, 60.0f);
    EXPECT_EQ(Upper(3, 3).height, 0.0f) << "within 5.08 the upper level is the lowest";
    EXPECT_EQ(Upper(0, 0).height, 0.0f);
    EXPECT_EQ(Floor(2, 2).height, 0.0f) << "25.4 or more apart the floor is the lowest";
    ASSERT_TRUE(scene->HasStairs());
    // The stairs point is the middle of cell (1, 1), about 7.62 on both axes, at the height of the
    // lowest raised cell: 30 out of 30, 45 and 60.
    EXPECT_FLOAT_EQ(scene->Grids().StairsPoint().x, CentreOf(1));
    EXPECT_EQ(scene->Grids().StairsPoint().y, 30.0f);
    EXPECT_FLOAT_EQ(scene->Grids().StairsPoint().z, CentreOf(1));
}

TEST_F(GridBuild, OnlyOtherSceneryWithinABodysHeightBlocks) {
    FloorWorld();
    AddInCell(1, 1, 10.0f, "mat_wall");
    AddInCell(2, 2, 50.0f, "mat_shelf");
    AddInCell(3, 1, 1.0f, "mat_rug");
    AddInCell(1, 2, 10.0f, "mat_floor_bench");
    // Same height and material as the piece in cell (1, 1), so the scenery flag alone makes the
    // difference.
    AddInCell(2, 1, 10.0f, "mat_wall", false);
    ShopSceneTestSeam::AtLevel(*scene, 5);
    ASSERT_TRUE(scene->BuildShopGrids());
    EXPECT_EQ(Floor(1, 1).blocked, 1) << "between 1.27 and 38.1 up";
    EXPECT_EQ(Upper(1, 1).blocked, 1);
    EXPECT_EQ(Floor(2, 2).blocked, 0) << "above 38.1";
    EXPECT_EQ(Floor(3, 1).blocked, 0) << "below 1.27";
    EXPECT_EQ(Floor(1, 2).blocked, 0) << "of floor material";
    EXPECT_EQ(Floor(2, 1).blocked, 0) << "not scenery";
}

TEST_F(GridBuild, ACellNoFloorReachesStaysBlocked) {
    RpWorld* world = MakeSceneWorld();
    AddSurface(world, Flat(0, 0, 20, 10, 0), "mat_floor_tiles");
    // The boards cover x 0 to 10 and z 10 to 20. They stretch the box from 2 rows to 4 and lower
    // its bottom to -2, and leave cell (3, 3) with no surface at all.
    AddSurface(world, Flat(0, 10, 10, 20, -2.0f), "floor_boards");
    ShopSceneTestSeam::AtLevel(*scene, 1);
    ASSERT_TRUE(scene->BuildShopGrids());
    // Stops the test here if the boards did not widen the box, since row 3 is read next.
    ASSERT_EQ(scene->Grids().Floor().rowCount, 4);
    EXPECT_EQ(Floor(3, 3).blocked, 1);
    EXPECT_EQ(Floor(3, 3).height, -2.0f) << "the box's floor";
    EXPECT_EQ(Upper(3, 3).blocked, 1);
    EXPECT_EQ(Floor(0, 1).blocked, 0);
    EXPECT_EQ(Floor(1, 3).blocked, 1) << "\"floor_boards\" counts for the box, not as a floor";
}

TEST_F(GridBuild, AFloorBoxBeyondAnyShopOrNoFloorFailsTheBuild) {
    struct Case {
        const char* what;
        float width;
        const char* material;
        bool built;
    };
    // 5200 / 5.08 is 1023.6 and rounds up to 1024 columns, the most that is accepted; 5206 / 5.08
    // is 1024.8 and gives 1025. The depth of 5 fits in one row.
    const Case cases[] = {
        {"1024 cells", 5200.0f, "mat_floor_tiles", true},
        {"1025 cells", 5206.0f, "mat_floor_tiles", false},
        {"no floor", 20.0f, "mat_wall", false},
    };
    for (const Case& c : cases) {
        scene = std::make_unique<shop_test::TestShopScene>();
        RpWorld* world = MakeSceneWorld();
        AddSurface(world, Flat(0, 0, c.width, 5, 0), c.material);
        EXPECT_EQ(scene->BuildShopGrids(), c.built) << c.what;
        // A failed build must leave both grids without rows, so a null check on rows tells whether
        // there is a grid to read.
        EXPECT_EQ(scene->Grids().Floor().rows != nullptr, c.built) << c.what;
        EXPECT_EQ(scene->Grids().Upper().rows != nullptr, c.built) << c.what;
    }
}

}  // namespace
