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
#include "tests/support/shop_scene_test_seam.h"

namespace shop_test {
namespace {

class ShopPickTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        scene = LoadedScene(1);
        ASSERT_NE(scene, nullptr);
    }
    void TearDown() override {
        scene.reset();
        ShopTest::TearDown();
    }

    struct Picked {
        bool answer;
        int value1 = -1;
        int value2 = -1;
        int code = -1;
        CollisionHit hit{};
    };
    // What lies under the pixel that shows the world point through "Cam01".
    Picked PickAt(const RwVec3& point) {
        RwXform_SyncDirty();  // as a rendered frame leaves the camera
        RwVec3 pixel{};
        ProjectToRaster(&pixel, &point, 1, scene->Cameras().Current(), nullptr);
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

// Through "Cam01": a free floor cell, a floor cell under a table top seen
// past its edge (the drop above it meets the top), the register, the menu
// board and a wall (kept in the hit record).
TEST_F(ShopPickTest, WhatTheRayMeetsFirstDecides) {
    struct Case {
        const char* what;
        RwVec3 point;
        bool answer;
        int code, value1, value2;
        const char* hitTexture;
    };
    const Case cases[] = {
        {"floor", {20.5f * C, 0.0f, 8.5f * C}, true, 2, 20, 8, "mat_floor_tiles"},
        {"under a table", {4.5f * C, 0.0f, 6.2f * C}, false, -1, -1, -1, "mat_floor_tiles"},
        {"register", {11.5f * C, 45.0f, 20.0f * C}, true, 6, -1, -1, "Cash Register"},
        {"menu board", {16.0f * C, 75.0f, 29.9f * C}, true, 7, -1, -1, "menu_board"},
        {"wall", {8.0f * C, 50.0f, 29.95f * C}, false, -1, -1, -1, "mat_wall"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Picked picked = PickAt(c.point);
        EXPECT_EQ(picked.answer, c.answer);
        EXPECT_EQ(picked.code, c.code);
        EXPECT_EQ(picked.value1, c.value1);
        EXPECT_EQ(picked.value2, c.value2);
        EXPECT_EQ(TextureOf(picked.hit.object), c.hitTexture);
    }
}

TEST_F(ShopPickTest, AMarkedBlockAnswersItsMessOrNothing) {
    WalkGrid& grid = scene->Grids().Floor();
    const int key = 20 + grid.columnCount * 8;
    grid.Cell(20, 8).Mark();
    EXPECT_FALSE(PickAt({20.5f * C, 0.0f, 8.5f * C}).answer);  // marked, nothing recorded
    ShopSceneTestSeam::LayMessDecal(*scene, key, MessDecal(20, 8, 0, MessDecal::kFadingIn, {}));
    const Picked mess = PickAt({21.5f * C, 0.0f, 9.5f * C});  // the same 2 x 2 block
    EXPECT_TRUE(mess.answer);
    EXPECT_EQ(mess.code, 1);
    EXPECT_EQ(mess.value1, key);
    EXPECT_EQ(scene->Mess().PickedDecal(), key);
}

// A block's decal answers a pick of its kind or of any kind (-1); a decal
// recorded for another block, or none, answers nothing and is not picked.
TEST_F(ShopPickTest, AMessDecalIsPickedOnItsOwnBlockByKind) {
    const int key = 20 + scene->Grids().Floor().columnCount * 8;
    struct Case {
        const char* what;
        int32_t column;  // the decal's own block
        int kind;
        bool picked;
    };
    const Case cases[] = {{"any kind", 20, -1, true},
                          {"its kind", 20, 3, true},
                          {"another kind", 20, 4, false},
                          {"another block's record", 22, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShopSceneTestSeam::ForgetMess(*scene);
        ShopSceneTestSeam::LayMessDecal(*scene, key,
                                        MessDecal(c.column, 8, 3, MessDecal::kFadingIn, {}));
        const int32_t before = scene->Mess().PickedDecal();
        EXPECT_EQ(scene->PickMessDecal(20, 8, c.kind), c.picked);
        EXPECT_EQ(scene->Mess().PickedDecal(), c.picked ? key : before);
    }
    ShopSceneTestSeam::ForgetMess(*scene);
    EXPECT_FALSE(scene->PickMessDecal(20, 8, -1)) << "no decal";
}

TEST_F(ShopPickTest, AFloorHitOutsideTheGridIsNotPicked) {
    const int32_t columns = scene->Grids().Floor().columnCount;
    scene->Grids().Floor().columnCount = 20;  // column 20 now lies outside
    EXPECT_FALSE(PickAt({20.5f * C, 0.0f, 8.5f * C}).answer);
    scene->Grids().Floor().columnCount = columns;
}

TEST_F(ShopPickTest, NoCameraOrNoWorldPicksNothing) {
    int v1 = 0, v2 = 0, code = 0;
    CollisionHit hit{};
    scene->Cameras().Show(nullptr);
    EXPECT_FALSE(scene->Pick(320, 240, &v1, &v2, &code, &hit));
    EXPECT_EQ(hit.object, nullptr);
}

}  // namespace
}  // namespace shop_test
