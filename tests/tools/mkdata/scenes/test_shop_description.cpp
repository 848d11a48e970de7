/*
 * Writes shop scenes from descriptions and reads them back, or looks at what the writing left
 * behind. The first tests write inside the engine the fixture started and expect it to be still
 * running; the last has no engine and expects none afterwards, with the device factory, script and
 * log untouched. Files are loaded and released within each test, not kept for TearDown.
 */
#include <gtest/gtest.h>

#include "engine/core/kernel.h"
#include "platform/d3d9/recording/recording.h"
#include "shop_files_fixture.h"

namespace shop_files_test {
namespace {

// Tests edit the description to take pieces away; the writer borrows their
// running engine.
TEST_F(ShopFilesTest, AnEditedDescriptionWritesOnlyWhatItKeeps) {
    mkdata::ShopDescription shop = mkdata::ShopDescriptionForLevel(1);
    shop.file = "Shops/Models/wld_shop_edited1.rws";
    shop.floor = shop.tables = shop.platform = shop.prop = shop.styledProps = false;
    // The description names the locator without the prefix it has in the file, "locator_queue00".
    // Its neighbour "locator_serve00" is left in and must survive.
    std::erase_if(shop.locators, [](const mkdata::ShopLocator& l) { return l.name == "queue00"; });
    shop.cameras = {{"ratCam", {10, 50, -10}, {10, 0, 10}, false}};
    ASSERT_TRUE(mkdata::WriteShopScene(tree.root(), shop));
    EXPECT_EQ(RwEngine->state, uint32_t(RW_STATE_STARTED));

    RWSfile* file = RWSfile::Load(shop.file.c_str(), 0);
    ASSERT_NE(file, nullptr);
    for (const Piece& p : Pieces(Scenery(file))) {
        EXPECT_FALSE(IsFloor(p.material));
        EXPECT_NE(p.material, "mat_table");
    }
    EXPECT_EQ(file->FindLocator("locator_queue00"), nullptr);
    EXPECT_NE(file->FindLocator("locator_serve00"), nullptr);
    EXPECT_EQ(file->FindClump("props"), nullptr);
    EXPECT_EQ(file->FindClump("prop_fan"), nullptr);
    EXPECT_TRUE(FrameElements(file->companion.GetRoot()).empty());
    file->Release();
}

// The benchmark's shop: 100 x 100 cells, about 20 000 triangles, no
// drawable of more than one tile.
TEST_F(ShopFilesTest, TheLargeShopHasTenThousandCellsOfFloor) {
    const mkdata::ShopDescription shop = mkdata::LargeShopDescription();
    ASSERT_TRUE(mkdata::WriteShopScene(tree.root(), shop));
    RWSfile* file = RWSfile::Load(shop.file.c_str(), 0);
    ASSERT_NE(file, nullptr);
    int32_t triangles = 0;
    // Starts inside out, the maximum far below and the minimum far above, so the first floor piece
    // replaces both. Only x and z are gathered.
    RwBounds3 floor{{-1e38f, 0, -1e38f}, {1e38f, 0, 1e38f}};
    for (const Piece& p : Pieces(Scenery(file))) {
        triangles += p.atomic->geometry->numTriangles;
        EXPECT_LE(p.atomic->geometry->numTriangles, 200);
        // Comes after the counting, so the triangle totals cover the whole scenery and the extent
        // only the floor.
        if (!IsFloor(p.material)) continue;
        floor.maximum.x = std::max(floor.maximum.x, p.box.maximum.x);
        floor.maximum.z = std::max(floor.maximum.z, p.box.maximum.z);
        floor.minimum.x = std::min(floor.minimum.x, p.box.minimum.x);
        floor.minimum.z = std::min(floor.minimum.z, p.box.minimum.z);
    }
    EXPECT_GE(triangles, 20000);
    EXPECT_LT(triangles, 21000);
    // Rounded up, so a floor slightly short of its last cell, say 99.6 cells, still counts as 100,
    // while 100.1 would give 101.
    EXPECT_EQ(std::ceil((floor.maximum.x - floor.minimum.x) / kCell), 100.0f);
    EXPECT_EQ(std::ceil((floor.maximum.z - floor.minimum.z) / kCell), 100.0f);
    file->Release();
}

// Serves as a recognisable factory: the test compares its address after the writing.
d3d9::IDirect3D9* NoDevice() { return nullptr; }

// Without a running engine the writer starts its own and leaves the caller's
// device choice and recording script as they were.
class ShopWriterAloneTest : public scene_test::SceneTest {};

TEST_F(ShopWriterAloneTest, KeepsTheCallersDeviceAndScript) {
    d3d9::Direct3DSetFactory(NoDevice);
    ASSERT_EQ(d3d9::Recording().script.clientSizeQuery, d3d9_driver_test::FakeClientSize);
    // The log must hold this one line afterwards, so anything the writer's own device recorded may
    // not stay in it.
    d3d9::Recording().log.Append("the caller's line");
    ASSERT_TRUE(mkdata::WriteShopScene(tree.root(), mkdata::ShopDescriptionForLevel(2)));
    EXPECT_EQ(RwEngine->state, uint32_t(RW_STATE_NONE));
    EXPECT_EQ(d3d9::Direct3DGetFactory(), NoDevice);
    EXPECT_EQ(d3d9::Recording().script.clientSizeQuery, d3d9_driver_test::FakeClientSize);
    EXPECT_EQ(d3d9::Recording().log.Lines(), std::vector<std::string>{"the caller's line"});
    d3d9::Direct3DSetFactory(nullptr);
}

}  // namespace
}  // namespace shop_files_test
