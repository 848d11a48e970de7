/*
 * Picks pixels in a loaded level 1 shop and checks what each answers. A test names a world point,
 * PickAt projects it through the scene's current camera to a pixel, and Pick gives back a code, up
 * to two values and the hit record, which is also filled for some refusals. SetUp loads a new
 * scene for every test, so a test may change its grid, mess or camera without touching the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/camera.h"
#include "engine/core/image/texture.h"
#include "engine/core/xform.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "framework/scene/scene_projection.h"
#include "tests/support/shop/shop_fixture.h"

namespace shop_test {
namespace {

constexpr float C = mkdata::kShopCell;

class ShopPickTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        scene = LoadedScene(1);
        ASSERT_NE(scene, nullptr);
    }
    void TearDown() override {
        // Destroyed before the base fixture tears down, the reverse of SetUp.
        scene.reset();
        ShopTest::TearDown();
    }

    struct Picked {
        bool answer;
        // -1 is no column, row or code, so a value Pick leaves alone shows.
        int value1 = -1;
        int value2 = -1;
        int code = -1;
        CollisionHit hit{};
    };
    // What lies under the pixel that shows the world point through "Cam01".
    Picked PickAt(const RwVec3& point) {
        RwXform_SyncDirty();  // as a rendered frame leaves the camera
        RwVec3 pixel{};
        ProjectToRaster(&pixel, &point, 1, scene->currentCamera, nullptr);
        Picked picked{};
        picked.answer = scene->Pick(int(pixel.x), int(pixel.y), &picked.value1, &picked.value2,
                                    &picked.code, &picked.hit);
        return picked;
    }
    static std::string TextureOf(const RpDrawable* drawable) {
        const RwTex* texture =
            drawable ? drawable->geometry->matList.materials[0]->texture : nullptr;
        return texture ? texture->name : "";
    }

    std::unique_ptr<TestShopScene> scene;
};

TEST_F(ShopPickTest, AFreeFloorCellGivesItsColumnAndRow) {
    // 20.5 and 8.5 cells are the middle of column 20, row 8.
    const Picked picked = PickAt({20.5f * C, 0.0f, 8.5f * C});
    EXPECT_TRUE(picked.answer);
    EXPECT_EQ(picked.code, 2);
    EXPECT_EQ(picked.value1, 20);
    EXPECT_EQ(picked.value2, 8);
}

TEST_F(ShopPickTest, AFloorCellUnderATableTopSeenPastItsEdgeIsNotPicked) {
    const Picked picked = PickAt({4.5f * C, 0.0f, 6.2f * C});
    EXPECT_FALSE(picked.answer);
    // The ray did reach the floor, so it is the cell that is refused, not the hit.
    EXPECT_EQ(TextureOf(picked.hit.object), "mat_floor_tiles");
}

TEST_F(ShopPickTest, TheRegisterAndTheMenuBoardAnswerTheirCodes) {
    const Picked cash = PickAt({11.5f * C, 45.0f, 20.0f * C});
    EXPECT_TRUE(cash.answer);
    EXPECT_EQ(cash.code, 6);
    const Picked menu = PickAt({16.0f * C, 75.0f, 29.9f * C});
    EXPECT_TRUE(menu.answer);
    EXPECT_EQ(menu.code, 7);
}

TEST_F(ShopPickTest, AWallIsNotPickedButKeptInTheHitRecord) {
    const Picked picked = PickAt({8.0f * C, 50.0f, 29.95f * C});
    EXPECT_FALSE(picked.answer);
    EXPECT_EQ(TextureOf(picked.hit.object), "mat_wall");
}

TEST_F(ShopPickTest, AMarkedBlockAnswersItsMessOrNothing) {
    WalkGrid& grid = scene->floorGrid;
    const int key = 20 + grid.columnCount * 8;
    // A mark on cell 20, 8 stands for columns 20 and 21, rows 8 and 9. The decal is filed under
    // column + columnCount * row, and that key comes back as value1 in place of a column.
    grid.Cell(20, 8).mark = 1;
    EXPECT_FALSE(PickAt({20.5f * C, 0.0f, 8.5f * C}).answer);  // marked, nothing recorded
    MessDecal decal;
    decal.column = 20;
    decal.row = 8;
    scene->messDecals[key] = decal;
    const Picked mess = PickAt({21.5f * C, 0.0f, 9.5f * C});  // the same 2 x 2 block
    EXPECT_TRUE(mess.answer);
    EXPECT_EQ(mess.code, 1);
    EXPECT_EQ(mess.value1, key);
    EXPECT_EQ(scene->pickedMessKey, key);
}

TEST_F(ShopPickTest, AFloorHitOutsideTheGridIsNotPicked) {
    const int32_t columns = scene->floorGrid.columnCount;
    // With 20 columns the last is 19. The true count is put back before the scene is destroyed.
    scene->floorGrid.columnCount = 20;  // column 20 now lies outside
    EXPECT_FALSE(PickAt({20.5f * C, 0.0f, 8.5f * C}).answer);
    scene->floorGrid.columnCount = columns;
}

TEST_F(ShopPickTest, NoCameraOrNoWorldPicksNothing) {
    int v1 = 0, v2 = 0, code = 0;
    CollisionHit hit{};
    scene->currentCamera = nullptr;
    EXPECT_FALSE(scene->Pick(320, 240, &v1, &v2, &code, &hit));
    // Unlike the wall, this refusal leaves no hit behind.
    EXPECT_EQ(hit.object, nullptr);
}

}  // namespace
}  // namespace shop_test
