#pragma once
// The framework's engine with the collision plug-in, and an empty world
// that every test fills through collision_scene.h.

#include "engine/world/hit_tree.h"
#include "framework/scene/collision_hit.h"
#include "tests/framework/scene/collision_scene.h"
#include "tests/framework/scene/fw_test.h"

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

inline void ExpectNear(const RwVec3& actual, const RwVec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace test
