// The cash bubble from the generated sphere and cash: where a spawned one
// stands and what collides, its blue pulse once a second and its bob, and
// that it leaves the world with its cash.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/image/texture.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "engine/world/world_membership.h"
#include "framework/scene/collision_queries.h"
#include "framework/scene/scene_clumps.h"
#include "game/minigames/chopper_bubble.h"
#include "tests/game/minigames/chopper/fly_fixture.h"
#include "tests/support/vector_expect.h"

namespace chopper_test {
namespace {

// Copies the colour of the first material on the clump's first atomic, so a value read before a
// later Animate stays as it was. The clump must have at least one atomic with a material.
RwColour32 FirstColour(RpClump* clump) {
    const std::vector<RpDrawable*> parts = CollectClumpAtomics(clump);
    return parts.front()->geometry->matList.materials[0]->colour;
}

TEST_F(FlyTest, ABubbleStandsWhereTheUfoWasAndOnlyItsSphereIsThereToFlyInto) {
    CashBubble prototype;
    ASSERT_TRUE(prototype.LoadPrototype());
    RwTex* office = RwTex_Read("MiniGames/Textures/tex_mini_office", nullptr);
    ASSERT_NE(office, nullptr);
    const RwVec3 at{0.0f, 30.0f, 60.0f};
    const RwXformMatrix m = Facing(at, RwVec3{1.0f, 0.0f, 0.0f});
    std::unique_ptr<CashBubble> bubble =
        prototype.Spawn(m, city->World(), office, city->Camera()->object.xform);
    ASSERT_NE(bubble, nullptr);
    ASSERT_NE(bubble->Cash(), nullptr);
    EXPECT_EQ(RpClump_GetWorld(bubble->clump), city->World());
    EXPECT_EQ(RpClump_GetWorld(bubble->Cash()->clump), city->World());
    EXPECT_EQ(RpClump_GetWorld(prototype.clump), nullptr);  // never shown

    const RwXformMatrix sphere = *RwXform_GetWorldMatrix(bubble->clump->xform);
    test::ExpectNear(sphere.pos, at);
    // The sphere's axes have length five while the cash keeps axes of length one, so the sphere's
    // scale must not reach the cash clump.
    test::ExpectNear(sphere.right, RwVec3_Scale(m.right, 5.0f));
    test::ExpectNear(sphere.at, RwVec3_Scale(m.at, 5.0f));
    test::ExpectNear(RwXform_GetWorldMatrix(bubble->Cash()->clump->xform)->at, m.at);
    // Spawn got a texture and the camera's frame here. The pulse test passes null for both and
    // reads an alpha of 45 instead.
    EXPECT_EQ(FirstColour(bubble->clump).alpha, 75);
    // Without the collide flag the cash can't be hit, which leaves the sphere as the one thing a
    // sweep finds.
    for (RpDrawable* part : CollectClumpAtomics(bubble->Cash()->clump))
        EXPECT_FALSE(part->object.flags & RP_DRAWABLE_COLLIDE);

    EXPECT_TRUE(bubble->Owns(bubble->clump));
    EXPECT_TRUE(bubble->Owns(bubble->Cash()->clump));
    EXPECT_FALSE(bubble->Owns(prototype.clump));
    EXPECT_FALSE(bubble->Owns(nullptr));

    // Flying through: what the line meets first is the sphere.
    const RwLine through{RwVec3{at.x, at.y, at.z - 20.0f}, RwVec3{at.x, at.y, at.z + 20.0f}};
    // The line runs from z 40 to z 80 through the bubble's centre at z 60.
    CollisionHit hit{nullptr, COLLIDE_FAR, {}, {}, 0};
    ASSERT_TRUE(WorldSweptSphereFirstHit(city->World(), &through, 0.5f, &hit, 0));
    EXPECT_EQ(hit.object->clump, bubble->clump);
    // Destroying the bubble has to take its clumps out of the world: the same sweep now meets
    // nothing. The texture is released only after the bubble that was given it.
    bubble.reset();
    EXPECT_FALSE(WorldSweptSphereHitsAny(city->World(), &through, 0.5f, 0));
    RwTex_Release(office);
}

TEST_F(FlyTest, ABubblePulsesBlueOnceASecondAndBobsHalfAUnit) {
    CashBubble prototype;
    ASSERT_TRUE(prototype.LoadPrototype());
    const RwXformMatrix m = Facing(RwVec3{10.0f, 25.0f, 40.0f}, RwVec3{0.0f, 0.0f, 1.0f});
    std::unique_ptr<CashBubble> bubble = prototype.Spawn(m, city->World(), nullptr, nullptr);
    ASSERT_NE(bubble, nullptr);
    struct Step {
        int frames;  // of 1/8 s since the last row
        uint8_t blue;
        float pulse;
    };
    // blue = trunc(255 sin(pi phase)), the phase wrapping each second.
    const Step steps[] = {{2, 180, 0.25f}, {2, 255, 0.5f}, {2, 180, 0.75f}, {4, 180, 0.25f}};
    // Eighths of a second add up exactly in binary, giving 0.25, 0.5, 0.75 and 1.25. At 0.25 the
    // blue is 255 times 0.7071, or 180.3, cut to 180. At 1.25 the phase has wrapped to 0.25 and
    // the blue is 180 again.
    float elapsed = 0.0f;
    for (const Step& step : steps) {
        for (int i = 0; i < step.frames; ++i) bubble->Animate(0.125f);
        elapsed += 0.125f * float(step.frames);
        SCOPED_TRACE(elapsed);
        EXPECT_FLOAT_EQ(bubble->PulsePhase(), step.pulse);
        const RwColour32 shown = FirstColour(bubble->clump);
        EXPECT_EQ(shown.blue, step.blue);
        EXPECT_EQ(shown.alpha, 45);
        EXPECT_EQ(shown.red, 0);
        // The bob follows the whole elapsed time and doesn't wrap with the pulse. At 0.25 s the
        // height is 25 + 0.5 sin(1), about 25.42, and at 1.25 s it is 25 + 0.5 sin(5), about
        // 24.52.
        const float height = 25.0f + 0.5f * std::sin(4.0f * elapsed);
        EXPECT_NEAR(RwXform_GetWorldMatrix(bubble->clump->xform)->pos.y, height, 1e-4f);
        EXPECT_NEAR(RwXform_GetWorldMatrix(bubble->Cash()->clump->xform)->pos.y, height, 1e-4f);
    }
}

}  // namespace
}  // namespace chopper_test
