// Serve points, crowd points, chairs and the kitchen grid read from scene
// files the data generator writes.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/image/texture_set.h"
#include "framework/scene/inches.h"
#include "framework/scene/rws_file.h"
#include "game/shop/walk_grid.h"
#include "game/shop/world_copy.h"
#include "tests/game/shop/shop_engine_test.h"
#include "tests/support/shop_scene_test_seam.h"
#include "tools/mkdata/shop_scene.h"

namespace {

// The inch added on both axes keeps the point inside its cell, off the border where rounding could
// put it in the neighbour. c and r may be fractions; y is taken as it stands, in world units.
RwVec3 At(float c, float r, float y = 0.0f) {
    return RwVec3{c * WalkGrid::kCell + Inches(1), y, r * WalkGrid::kCell + Inches(1)};
}

// A floor and the locators, nothing else.
mkdata::ShopDescription Bare(const char* file, int32_t columns, int32_t rows) {
    mkdata::ShopDescription shop;
    shop.file = file;
    shop.columns = columns;
    shop.rows = rows;
    shop.walls = shop.counter = shop.tables = shop.platform = shop.prop = shop.styledProps = false;
    return shop;
}

class ShopLocators : public shop_test::ShopEngineTest {
protected:
    // The scene file written and read, the scene's world copied from it and
    // its grids built.
    void Open(const mkdata::ShopDescription& shop) {
        // The steps build on each other: the file has to be on disk to be loaded, loaded to be
        // copied, and copied before the grids are built. A failed ASSERT leaves only this helper,
        // not the calling test.
        ASSERT_TRUE(mkdata::WriteShopScene(tree.root(), shop));
        // As the load does: the copy finds its textures (the reflective
        // trim's map among them) in the file's set.
        const std::string name = shop.file.substr(0, shop.file.size() - 4);  // no ".rws"
        ASSERT_TRUE(scene->Assets().LoadSceneFile("", name));
        ASSERT_TRUE(scene->Assets().CopyShopWorld());
        // The character just before ".rws" gives the level: '1' - '0' is 1 for a name ending in
        // "_city1.rws".
        ShopSceneTestSeam::AtLevel(*scene,
                                   shop.file.at(shop.file.size() - 5) - '0');  // "..._cityN.rws"
        ASSERT_TRUE(scene->BuildShopGrids());
    }

    // EXPECT rather than ASSERT, so that one call can report all three axes; the 1e-3 leaves room
    // for float rounding.
    static void ExpectAt(const RwVec3& actual, const RwVec3& expected, const char* what) {
        EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
        EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
        EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
    }
};

// Counters 00 and 01 have all three locators, 01 under the other serve name. Counter 02 finds no
// serve locator of its own number, since zinnetserve03 carries 03, so three queues give two
// points.
TEST_F(ShopLocators, EachCounterQueuesTenSlotsAlongItsLocator) {
    mkdata::ShopDescription shop = Bare("Shops/Models/queues.rws", 30, 20);
    shop.locators = {
        {"queue00", At(10, 5)}, {"register00", At(10, 3)}, {"serve00", At(10, 2)},
        {"queue01", At(20, 5)}, {"register01", At(20, 3)}, {"zinnetserve01", At(20, 2)},
        {"queue02", At(25, 5)}, {"register02", At(25, 3)}, {"zinnetserve03", At(27, 2)}};
    Open(shop);
    ASSERT_TRUE(scene->BuildServePoints());
    ASSERT_EQ(scene->Grids().Points().size(), 2u) << "without a serve locator the list ends";
    const ServePoint& first = *scene->Grids().Points()[0];
    ExpectAt(first.QueueHead(), At(10, 5), "queue head");
    ExpectAt(first.Frame().pos, At(10, 5), "frame");
    ExpectAt(first.ServePos(), At(10, 2), "staff place");
    EXPECT_NE(first.RegisterLocator(), nullptr);
    ASSERT_EQ(first.QueueSlots().size(), 10u);
    // The head is slot 0 on row 5 and each further slot lies one row on, so slot 9 stands on row
    // 14, within the 20 rows.
    for (int k = 0; k < 10; ++k) ExpectAt(first.QueueSlots()[size_t(k)], At(10, 5.0f + k), "slot");
    EXPECT_FALSE(first.WantsService());
    ExpectAt(scene->Grids().Points()[1]->ServePos(), At(20, 2), "the girl's serve locator");

    // The regions belong to the serve points, so those are built first. Row 12 lies among the
    // slots of rows 5 to 14, row 16 two rows past the last one.
    scene->SetServeRegions();
    const RwVec3 inQueue = At(10, 12);
    EXPECT_TRUE(scene->IsInsideRegion(&inQueue, &first));
    const RwVec3 pastIt = At(10, 16);
    EXPECT_FALSE(scene->IsInsideRegion(&pastIt, &first));
}

TEST_F(ShopLocators, AQueueLineEndsAtItsFirstBlockedCell) {
    mkdata::ShopDescription shop = Bare("Shops/Models/short.rws", 20, 20);
    shop.locators = {{"queue00", At(10, 5)}, {"register00", At(10, 3)}, {"serve00", At(10, 2)}};
    Open(shop);
    // The cell is blocked after Open, which builds the grid, and before BuildServePoints, which
    // goes through the cells from the head: row 5 is free and row 6 stops the line, leaving one
    // slot where ten would fit.
    scene->Grids().Floor().Cell(10, 6).blocked = 1;
    ASSERT_TRUE(scene->BuildServePoints());
    ASSERT_EQ(scene->Grids().Points()[0]->QueueSlots().size(), 1u);
    ExpectAt(scene->Grids().Points()[0]->QueueSlots()[0], At(10, 5), "the head alone");
}

TEST_F(ShopLocators, WithoutAUsableFirstQueueThereIsNoServePoint) {
    struct Case {
        const char* what;
        std::vector<mkdata::ShopLocator> locators;
    };
    const Case cases[] = {
        {"no queue", {{"register00", At(10, 3)}, {"serve00", At(10, 2)}}},
        {"no register", {{"queue00", At(10, 5)}, {"serve00", At(10, 2)}}},
        {"no serve locator", {{"queue00", At(10, 5)}, {"register00", At(10, 3)}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new scene for each case, so that no points or world of the case before can answer for
        // this one.
        scene = std::make_unique<shop_test::TestShopScene>();
        mkdata::ShopDescription shop = Bare("", 20, 20);
        shop.file = "Shops/Models/missing" + std::to_string(n++) + ".rws";
        shop.locators = c.locators;
        Open(shop);
        EXPECT_FALSE(scene->BuildServePoints()) << c.what;
        EXPECT_TRUE(scene->Grids().Points().empty()) << c.what;
    }
}

TEST_F(ShopLocators, TheCounterCellIsUnderTheFirstServeLocator) {
    mkdata::ShopDescription shop = Bare("Shops/Models/counter.rws", 40, 30);
    shop.locators = {{"zinnetserve00", At(30, 20)}};
    Open(shop);
    // No serve points are built here: Open alone sets the counter cell, and it needs neither queue
    // nor register.
    EXPECT_EQ(scene->Grids().CounterCell().column, 30);
    EXPECT_EQ(scene->Grids().CounterCell().row, 20);
    // Column 42, row 9 counts as near although the grid has 40 columns, so distance from cell 30,
    // 20 decides and not the grid. Column 18, row 32 is twelve cells off on both axes and too far.
    EXPECT_TRUE(scene->IsNearCounter(30 + 12, 20 - 11));
    EXPECT_FALSE(scene->IsNearCounter(30 - 12, 20 + 12));
}

TEST_F(ShopLocators, CrowdPointsStandTwoAndSixCellsEitherSideUpToTheGridsEdge) {
    struct Case {
        const char* what;
        float column;
        float expected[4];  // columns of crowd points 0 to 3, on row 11
    };
    // A queue at column 20 gives 20 - 6, 20 + 6, 20 - 2 and 20 + 2, on row 11, six past its row 5.
    // At column 3 the far left point would fall on column -3, off the grid, and is expected at 13;
    // the others keep the rule with 9, 1 and 5.
    const Case cases[] = {
        {"free on both sides", 20, {14, 26, 18, 22}},
        {"the left walker stops at the edge", 3, {13, 9, 1, 5}},
    };
    int n = 0;
    for (const Case& c : cases) {
        scene = std::make_unique<shop_test::TestShopScene>();
        mkdata::ShopDescription shop = Bare("", 40, 20);
        shop.file = "Shops/Models/crowd" + std::to_string(n++) + ".rws";
        shop.locators = {{"queue00", At(c.column, 5)}};
        Open(shop);
        scene->ComputeCrowdPoints();
        for (int i = 0; i < 4; ++i)
            ExpectAt(scene->Sounds().CrowdPoint(i), At(c.expected[i], 11), c.what);
    }
}

TEST_F(ShopLocators, ATrayGoesOnTheTableTopOrLevelWithTheSeat) {
    mkdata::ShopDescription shop = mkdata::ShopDescriptionForLevel(1);
    shop.locators.push_back({"chair00z", {-60.0f, 12.0f, -60.0f}, {1.0f, 0.0f, 0.0f}});
    Open(shop);
    const RwXformMatrix* seat = scene->FindLocator("chair00a");
    ASSERT_NE(seat, nullptr);
    const Chair chair(seat, scene->World());
    // The tray lies 15 units along x from the seat and takes its height from the surface found
    // there, here Inches(8).
    ExpectAt(chair.TrayPoint(), RwVec3{seat->pos.x + 15.0f, Inches(8), seat->pos.z}, "table top");

    const RwXformMatrix* lonely = scene->FindLocator("chair00z");
    ASSERT_NE(lonely, nullptr);
    const Chair away(lonely, scene->World());
    // -60 + 15 is -45; with no surface to find, the height stays the locator's own 12.
    ExpectAt(away.TrayPoint(), RwVec3{-45.0f, 12.0f, -60.0f}, "nothing below");
}

TEST_F(ShopLocators, AKitchenHasItsOwnWorldGridAndLocators) {
    mkdata::ShopDescription kitchen = Bare("Shops/Models/kitchen.rws", 16, 10);
    kitchen.workBlock = true;
    kitchen.locators = {{"upkeep", At(1, 1), {1.0f, 0.0f, 0.0f}}};
    // Open is not used: a kitchen is loaded by its own call, which takes the file name with its
    // ".rws".
    ASSERT_TRUE(mkdata::WriteShopScene(tree.root(), kitchen));
    EXPECT_FALSE(scene->LoadKitchenWorld("Shops/Models/nokitchen.rws"));
    ASSERT_TRUE(scene->LoadKitchenWorld(kitchen.file.c_str()));
    ASSERT_TRUE(scene->BuildKitchenGrid());
    EXPECT_EQ(scene->Grids().Kitchen().columnCount, 16);
    EXPECT_EQ(scene->Grids().Kitchen().rowCount, 10);
    EXPECT_EQ(scene->Grids().Kitchen().Cell(1, 1).blocked, 0);
    EXPECT_EQ(scene->Grids().Kitchen().Cell(8, 5).blocked, 1) << "under the work block";
    EXPECT_EQ(scene->Grids().Kitchen().Cell(8, 5).height, 0.0f);
    // The stride is the row count, 10, not the 16 columns.
    EXPECT_EQ(scene->Grids().KitchenPaths().keyStride, 10);

    RwVec3 pos{};
    RwVec3 dir{};
    ASSERT_TRUE(scene->GetKitchenLocator("upkeep", &pos, &dir));
    ExpectAt(pos, At(1, 1), "upkeep");
    ExpectAt(dir, RwVec3{1.0f, 0.0f, 0.0f}, "its direction");
    EXPECT_FALSE(scene->GetLocator("upkeep", &pos, nullptr)) << "not in the shop's file";
    RwXformMatrix copy{};
    // No place to copy to gives false even for a known name, as an unknown name does.
    EXPECT_FALSE(scene->CopyKitchenLocator("upkeep", nullptr));
    EXPECT_TRUE(scene->CopyKitchenLocator("upkeep", &copy));
    ExpectAt(copy.pos, At(1, 1), "copied");
    EXPECT_FALSE(scene->CopyKitchenLocator("grill", &copy));
}

}  // namespace
