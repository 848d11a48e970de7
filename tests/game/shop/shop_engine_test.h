#pragma once
// The engine on the recording device with what shop scenes carry (the
// scene plug-ins, framework records and collision trees), a temporary
// folder as the current one, and a test scene; worlds are built by hand
// with the collision tests' builder or written as scene files.

#include <string>
#include <vector>

#include "engine/plugins/user_tag.h"
#include "engine/world/hit_tree.h"
#include "engine/world/material.h"
#include "framework/scene/fw_records.h"
#include "game/shop/shop_process.h"
#include "tests/framework/scene/collision_scene.h"
#include "tests/framework/scene/files/scene_fixture.h"
#include "tests/support/shop/test_shop_scene.h"
#include "tests/support/shop_scene_test_seam.h"

namespace shop_test {

using test::collision::Triangle;

class ShopEngineTest : public scene_test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        ShopProcess_Reset();
        StartEngine();
    }
    void TearDown() override {
        scene.reset();
        ShopProcess_Reset();
        SceneTest::TearDown();
    }
    bool AttachPlugins() override { return SceneTest::AttachPlugins() && RpHitTree_AttachPlugin(); }

    // A world the scene takes over, wide enough for every test's shop.
    RpWorld* MakeSceneWorld() {
        const RwBounds3 box{{10000, 10000, 10000}, {-10000, -10000, -10000}};
        ShopSceneTestSeam::TakeWorld(*scene, RpWorld_Create(&box));
        return scene->World();
    }

    // Two triangles facing up over the rectangle at that height.
    static std::vector<Triangle> Flat(float x0, float z0, float x1, float z1, float y) {
        return {Triangle{RwVec3{x0, y, z0}, RwVec3{x0, y, z1}, RwVec3{x1, y, z1}},
                Triangle{RwVec3{x0, y, z0}, RwVec3{x1, y, z1}, RwVec3{x1, y, z0}}};
    }

    // Triangles of one named material on a colliding atomic, marked as the
    // world's scenery unless told otherwise.
    static RpDrawable* AddSurface(RpWorld* world, const std::vector<Triangle>& triangles,
                                  const char* material, bool scenery = true) {
        RpGeomData* geometry = test::collision::MakeGeometry(triangles);
        RpSurfaceMat* named = RpSurfaceMat_Create();
        const int32_t tag = RpUserTag_AddOnSurfaceMat(named, "name", RP_USER_TAG_STRING, 1);
        RpUserTag_SetString(RpUserTag_GetOnSurfaceMat(named, tag), 0, material);
        for (int32_t t = 0; t < int32_t(triangles.size()); ++t)
            RpGeomData_SetTriangleMaterial(geometry, t, named);
        RpSurfaceMat_Destroy(named);
        RpDrawable* atomic = test::collision::AddAtomic(world, geometry);
        if (scenery) FwAtomicData_Of(atomic)->flags |= FW_ATOMIC_EXCLUDED;
        return atomic;
    }

    std::unique_ptr<TestShopScene> scene = std::make_unique<TestShopScene>();
};

}  // namespace shop_test
