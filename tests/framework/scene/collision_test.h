#pragma once
// The framework's engine with the collision plug-in, and an empty world
// that every test fills through collision_scene.h.

#include "engine/world/hit_tree.h"
#include "framework/scene/collision_hit.h"
#include "tests/framework/scene/collision_scene.h"
#include "tests/framework/scene/fw_test.h"
#include "tests/support/vector_expect.h"

namespace test {

class CollisionTest : public FwTest {
protected:
    void AttachExtra() override { ASSERT_TRUE(RpHitTree_AttachPlugin()); }
    void SetUp() override {
        FwTest::SetUp();
        world = collision::MakeWorld();
    }
    void TearDown() override {
        collision::DestroyWorld(world);
        FwTest::TearDown();
    }

    static RwLine Line(RwVec3 start, RwVec3 end) { return RwLine{start, end}; }

    RpWorld* world = nullptr;
};

}  // namespace test
