// A thrown object's step over the generated shop's floor (y 0), against
// bounces worked out by hand.

#include <gtest/gtest.h>

#include "engine/core/xform.h"
#include "game/minigames/swept_bounce.h"
#include "tests/game/minigames/robbery/robbery_fixture.h"

namespace robbery_test {
namespace {

using shop_test::C;

TEST_F(RobberyTest, SweptMoveBouncesOffTheFloorAsWorkedOut) {
    // Free floor, away from the furniture.
    const float x = 30.5f * C;
    const float z = 8.5f * C;
    // The contact's normal comes from the sweep's own arithmetic.
    constexpr float kSpeedTolerance = 0.01f;
    struct Case {
        const char* name;
        float startY;
        RwVec3 velocity;
        float age;
        float dt;
        bool hit;
        RwVec3 moved;  // from the start
        RwVec3 velocityAfter;
        float ageAfter;
    };
    const Case cases[] = {
        // 20.99568 down, cut at the contact 9 down (late: the age halves);
        // straight in, straight out at a tenth of the speed.
        {"straight drop", 10.0f, {0, -100, 0}, 0.1f, 0.2f, true, {0, -9, 0}, {0, 10, 0}, 0.05f},
        // Along (1, -1): d.n = -0.7071, s = 70.7107.
        {"slanting",
         10.0f,
         {50, -50, 0},
         0.0f,
         0.4f,
         true,
         {9, -9, 0},
         {10.983496f, -3.912428f, 0},
         0.0f},
        // Touching at once (t below 0.01): the age stays.
        {"at once", 1.05f, {0, -100, 0}, 0.2f, 0.2f, true, {0, -0.05f, 0}, {0, 10, 0}, 0.2f},
        // No touch: the whole step, gravity 248.92 x 2 x 0.25 down.
        {"in the air", 50.0f, {10, 0, 0}, 0.5f, 0.1f, false, {1, -12.446f, 0}, {10, 0, 0}, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RwXform* frame = RwXform_Create();
        ASSERT_NE(frame, nullptr);
        const RwVec3 start{x, c.startY, z};
        RwXform_Translate(frame, &start, RW_COMBINE_REPLACE);
        RwVec3 velocity = c.velocity;
        float age = c.age;
        CollisionHit hit{nullptr, 0.0f, {}, {}, 0};
        EXPECT_EQ(
            SweptMoveWithBounce(scene->World(), frame, c.dt, &age, 1.0f, 2.0f, &velocity, &hit),
            c.hit);
        const RwVec3 at = RwXform_GetWorldMatrix(frame)->pos;
        EXPECT_NEAR(at.x - start.x, c.moved.x, 1e-3f);
        EXPECT_NEAR(at.y - start.y, c.moved.y, 1e-3f);
        EXPECT_NEAR(at.z - start.z, c.moved.z, 1e-3f);
        EXPECT_NEAR(velocity.x, c.velocityAfter.x, kSpeedTolerance);
        EXPECT_NEAR(velocity.y, c.velocityAfter.y, kSpeedTolerance);
        EXPECT_NEAR(velocity.z, c.velocityAfter.z, kSpeedTolerance);
        EXPECT_FLOAT_EQ(age, c.ageAfter);
        if (c.hit) {
            EXPECT_NE(hit.object, nullptr);
            EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
        }
        RwXform_Destroy(frame);
    }
}

}  // namespace
}  // namespace robbery_test
