// The missiles over the generated Seattle with the generated missile,
// effects and saucers: who is fired at, the launch rails, the sinking and
// the thrust, the hits on saucers and buildings with the bubble a second
// later, the shockwave's animation, the end of a record, and the steering
// round a building.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/plugins/key_player.h"
#include "engine/plugins/uv_anim.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/world_membership.h"
#include "framework/scene/collision_queries.h"
#include "framework/scene/scene_clumps.h"
#include "game/minigames/chopper_game.h"
#include "game/minigames/chopper_missiles.h"
#include "tests/game/minigames/chopper/fly_fixture.h"
#include "tests/support/chopper_missiles_test_seam.h"
#include "tests/support/vector_expect.h"

namespace chopper_test {
namespace {

constexpr float kStep = 0.125f;
constexpr float kFineStep = 1.0f / 64.0f;
// Open air over the centre, facing +z; nothing stands higher than 60.
const RwVec3 kSky{0.0f, 80.0f, 0.0f};
const RwVec3 kNorth{0.0f, 0.0f, 1.0f};

// A missile at the nearest UFO ahead, as the game fires one.
Missile* FireAtNearest(ChopperMissiles& missiles, const RwXformMatrix& heli,
                       const RwVec3& heliVelocity, const TargetUfos& ufos, RpWorld* world) {
    return missiles.Fire(heli, heliVelocity, ChopperMissiles::FindTarget(heli, ufos), world);
}

// Frames until the missile explodes; -1 when it never does within the limit.
int FramesToHit(ChopperMissiles& missiles, Missile* missile, FlyTest::GameHooks& hooks,
                RpWorld* world, int limit, float dt = kStep) {
    for (int frame = 1; frame <= limit; ++frame) {
        missiles.Update(dt, world, hooks);
        if (missile->IsExploding()) return frame;
    }
    return -1;
}

TEST_F(FlyTest, AMissileGoesOnlyAtTheNearestUfoAheadAndOneAtATime) {
    LoadWeapons();
    const RwXformMatrix heli = Facing(kSky, kNorth);
    // Behind, and 61 degrees off the nose: nothing to fire at, but the rail
    // changes all the same.
    AddUfo(RwVec3{0.0f, 80.0f, -100.0f});
    AddUfo(RwVec3{100.0f * std::sin(1.0647f), 80.0f, 100.0f * std::cos(1.0647f)});
    EXPECT_EQ(ChopperMissiles::FindTarget(heli, ufos), nullptr);
    EXPECT_EQ(FireAtNearest(missiles, heli, RwVec3{}, ufos, city->World()), nullptr);
    EXPECT_TRUE(missiles.Records().empty());
    EXPECT_EQ(missiles.InFlight(), nullptr);
    EXPECT_EQ(missiles.LaunchSide(), 1);

    // Within 60 degrees: the nearer one, unless it is already breaking up.
    TargetUfo* far = AddUfo(RwVec3{30.0f, 80.0f, 200.0f});
    const RwVec3 nearPlace{-40.0f, 90.0f, 120.0f};
    TargetUfo* near = AddUfo(nearPlace);
    EXPECT_EQ(ChopperMissiles::FindTarget(heli, ufos), near);
    ASSERT_TRUE(near->Break(ufoFile->FindClump("ufodead"), city->World()));
    EXPECT_EQ(ChopperMissiles::FindTarget(heli, ufos), far);
    // A whole one there again.
    ufos.pop_back();
    near = AddUfo(nearPlace);

    // The rail changed by the first click: this shot leaves 0.7 along the
    // helicopter's -x, a unit down and a unit back.
    const RwVec3 heliVelocity{0.0f, 0.5f, 1.0f};
    Missile* missile = FireAtNearest(missiles, heli, heliVelocity, ufos, city->World());
    ASSERT_NE(missile, nullptr);
    EXPECT_EQ(missiles.InFlight(), missile);
    EXPECT_EQ(missile->Target(), near);
    EXPECT_EQ(missiles.LaunchSide(), 0);
    EXPECT_EQ(RpClump_GetWorld(missile->Clump()), city->World());
    const RwXformMatrix launched = *RwXform_GetWorldMatrix(missile->Clump()->xform);
    test::ExpectNear(launched.pos, RwVec3_Add(kSky, RwVec3{-0.7f, -1.0f, -1.0f}));
    test::ExpectNear(missile->Velocity(), heliVelocity);
    test::ExpectNear(missile->Acceleration(), RwVec3{0.0f, 0.0f, 100.0f});
    for (RpDrawable* part : CollectClumpAtomics(missile->Clump()))
        EXPECT_FALSE(part->object.flags & RP_DRAWABLE_COLLIDE);

    // A second click while it flies does nothing at all.
    EXPECT_EQ(FireAtNearest(missiles, heli, RwVec3{}, ufos, city->World()), nullptr);
    EXPECT_EQ(missiles.Records().size(), 1u);
    EXPECT_EQ(missiles.LaunchSide(), 0);

    // The next one, once this is gone, leaves from the right rail.
    missiles.Release();
    LoadWeapons();
    missile = FireAtNearest(missiles, heli, RwVec3{}, ufos, city->World());
    ASSERT_NE(missile, nullptr);
    test::ExpectNear(RwXform_GetWorldMatrix(missile->Clump()->xform)->pos,
                     RwVec3_Add(kSky, RwVec3{0.7f, -1.0f, -1.0f}));
}

TEST_F(FlyTest, AMissileSinksOffItsRailForASecondAndSpeedsUpTo500) {
    LoadWeapons();
    AddUfo(RwVec3{0.0f, 80.0f, 300.0f});
    Missile* missile = FireAtNearest(missiles, Facing(kSky, kNorth), RwVec3{}, ufos, city->World());
    ASSERT_NE(missile, nullptr);
    // Its target lost: it flies straight on.
    ChopperMissilesTestSeam::LoseTarget(*missile);
    GameHooks ownHooks(*this);
    const float startY = RwXform_GetWorldMatrix(missile->Clump()->xform)->pos.y;
    // The drop timer after each 1/8 s frame: 7/8 .. 1/8, then 0.
    float sunk = 0.0f;
    for (int k = 7; k >= 1; --k) sunk += kStep * 3.0f * float(k) / 8.0f;
    float acceleration = 100.0f;
    float speed = 0.0f;
    for (int frame = 1; frame <= 12; ++frame) {
        missiles.Update(kStep, city->World(), ownHooks);
        if (acceleration < 500.0f) {
            acceleration *= 1.25f;
            speed += acceleration * kStep;
        }
        SCOPED_TRACE(frame);
        EXPECT_NEAR(missile->Acceleration().z, acceleration, 1e-2f);
        EXPECT_NEAR(missile->Velocity().z, speed, 1e-2f);
    }
    EXPECT_NEAR(acceleration, 596.046f, 1e-2f);  // the first past 500, then held
    EXPECT_NEAR(RwXform_GetWorldMatrix(missile->Clump()->xform)->pos.y, startY - sunk, 1e-3f);
    EXPECT_FLOAT_EQ(sunk, 1.3125f);
    EXPECT_FALSE(missile->IsExploding());
}

TEST_F(FlyTest, AMissileThatMeetsNothingEndsAfterTenSeconds) {
    LoadWeapons();
    AddUfo(RwVec3{0.0f, 80.0f, 300.0f});
    Missile* missile = FireAtNearest(missiles, Facing(kSky, RwVec3{0.0f, 1.0f, 1.0f}), RwVec3{},
                                     ufos, city->World());
    ASSERT_NE(missile, nullptr);
    ChopperMissilesTestSeam::LoseTarget(*missile);  // upwards into the empty sky
    GameHooks ownHooks(*this);
    for (int frame = 1; frame < 80; ++frame) missiles.Update(kStep, city->World(), ownHooks);
    EXPECT_EQ(missiles.Records().size(), 1u);
    missiles.Update(kStep, city->World(), ownHooks);  // ten seconds: done
    EXPECT_TRUE(missile->IsDone());
    EXPECT_FALSE(missile->IsExploding());
    missiles.Update(kStep, city->World(), ownHooks);
    EXPECT_TRUE(missiles.Records().empty());
    EXPECT_EQ(missiles.InFlight(), nullptr);
    EXPECT_TRUE(ownHooks.bubbles.empty());
}

TEST_F(FlyTest, AHitUfoBreaksUpAndLeavesABubbleASecondLaterEvenWhenAnotherWasAimedAt) {
    struct Case {
        const char* name;
        bool other;  // the target lost, a saucer comes into its straight path
    };
    for (const Case c : {Case{"the target", false}, Case{"another saucer", true}}) {
        SCOPED_TRACE(c.name);
        LoadWeapons();
        const RwXformMatrix heli =
            c.other ? Facing(RwVec3{0.0f, 80.0f, -300.0f}, kNorth) : Facing(kSky, kNorth);
        TargetUfo* aimed =
            AddUfo(c.other ? RwVec3{0.0f, 80.0f, 300.0f} : RwVec3{0.0f, 79.0f, 120.0f});
        Missile* missile = FireAtNearest(missiles, heli, RwVec3{}, ufos, city->World());
        ASSERT_NE(missile, nullptr);
        ASSERT_EQ(missile->Target(), aimed);
        GameHooks ownHooks(*this);
        TargetUfo* hit = aimed;
        if (c.other) {
            ChopperMissilesTestSeam::LoseTarget(*missile);
            // Past its second of sinking, a hundred units ahead of it.
            for (int frame = 1; frame <= 8; ++frame)
                missiles.Update(kStep, city->World(), ownHooks);
            const RwVec3 at = RwXform_GetWorldMatrix(missile->Clump()->xform)->pos;
            hit = AddUfo(RwVec3_Add(at, RwVec3{0.0f, 0.0f, 100.0f}));
        }
        ASSERT_GT(FramesToHit(missiles, missile, ownHooks, city->World(), 40), 0);
        ASSERT_EQ(ownHooks.destroyed.size(), 1u);
        EXPECT_EQ(ownHooks.destroyed.front(), hit);
        EXPECT_TRUE(hit->IsDying());
        EXPECT_EQ(hit->Killer(), missile);
        EXPECT_EQ(missile->Target(), hit);
        EXPECT_FALSE(missile->SmokeTrail().IsEnabled());
        ASSERT_NE(missile->Shockwave(), nullptr);
        EXPECT_EQ(RpClump_GetWorld(missile->Shockwave()->clump), city->World());
        // The effects stand at the broken saucer.
        test::ExpectNear(RwXform_GetWorldMatrix(missile->Explosion()->clump->xform)->pos,
                         hit->Position(), 1e-3f);
        // Nothing more fires while it explodes.
        EXPECT_EQ(FireAtNearest(missiles, heli, RwVec3{}, ufos, city->World()), nullptr);

        // The bubble a second after the hit, the record a second after that.
        for (int frame = 1; frame < 8; ++frame) missiles.Update(kStep, city->World(), ownHooks);
        EXPECT_TRUE(ownHooks.bubbles.empty());
        missiles.Update(kStep, city->World(), ownHooks);
        ASSERT_EQ(ownHooks.bubbles.size(), 1u);
        test::ExpectNear(ownHooks.bubbles.front().pos,
                         RwXform_GetWorldMatrix(missile->Clump()->xform)->pos, 1e-3f);
        for (int frame = 1; frame < 8; ++frame) missiles.Update(kStep, city->World(), ownHooks);
        EXPECT_FALSE(missile->IsDone());
        missiles.Update(kStep, city->World(), ownHooks);
        EXPECT_TRUE(missile->IsDone());
        missiles.Update(kStep, city->World(), ownHooks);
        EXPECT_TRUE(missiles.Records().empty());
        EXPECT_EQ(missiles.InFlight(), nullptr);
        EXPECT_EQ(ownHooks.bubbles.size(), 1u);
        missiles.Release();
        ufos.clear();
    }
}

TEST_F(FlyTest, ABuildingStopsAMissileButDestroysNothingAndTheShockwavePlaysOut) {
    LoadWeapons();
    // Building 0 stands 16 wide round (-285, -260), 40 high; a saucer
    // beyond it, the helicopter before it facing it.
    const RwXformMatrix heli = Facing(RwVec3{-285.0f, 21.0f, -200.0f}, RwVec3{0.0f, 0.0f, -1.0f});
    AddUfo(RwVec3{-285.0f, 20.0f, -330.0f});
    Missile* missile = FireAtNearest(missiles, heli, RwVec3{}, ufos, city->World());
    ASSERT_NE(missile, nullptr);
    ChopperMissilesTestSeam::LoseTarget(*missile);  // straight on, into the wall
    GameHooks ownHooks(*this);
    ASSERT_GT(FramesToHit(missiles, missile, ownHooks, city->World(), 40), 0);
    EXPECT_TRUE(ownHooks.destroyed.empty());
    EXPECT_EQ(missile->Target(), nullptr);
    // Stopped short of the wall's face at z -252.
    EXPECT_GT(RwXform_GetWorldMatrix(missile->Clump()->xform)->pos.z, -252.0f);

    // The shockwave's animation follows its time, for the second it lasts;
    // then it leaves the world and the explosion and glow go dark.
    RpClump* wave = missile->Shockwave()->clump;
    RpClump* blast = missile->Explosion()->clump;
    EXPECT_TRUE(CollectClumpAtomics(blast).front()->object.flags & RP_DRAWABLE_RENDER);
    const RpSurfaceMat* ring = CollectClumpAtomics(wave).front()->geometry->matList.materials[0];
    ASSERT_NE(RpMatUVAnim_GetSlotPlayer(ring, 0), nullptr);
    for (int frame = 1; frame <= 4; ++frame) missiles.Update(kStep, city->World(), ownHooks);
    EXPECT_FLOAT_EQ(RpMatUVAnim_GetSlotPlayer(ring, 0)->time, 0.5f);
    for (int frame = 5; frame <= 8; ++frame) missiles.Update(kStep, city->World(), ownHooks);
    EXPECT_FLOAT_EQ(missile->ShockwaveTime(), 1.0f);
    EXPECT_EQ(RpClump_GetWorld(wave), city->World());
    missiles.Update(kStep, city->World(), ownHooks);
    EXPECT_EQ(RpClump_GetWorld(wave), nullptr);
    EXPECT_FALSE(CollectClumpAtomics(blast).front()->object.flags & RP_DRAWABLE_RENDER);
    for (int frame = 1; frame <= 8; ++frame) missiles.Update(kStep, city->World(), ownHooks);
    EXPECT_TRUE(ownHooks.bubbles.empty());
    EXPECT_TRUE(missiles.Records().empty());
}

TEST_F(FlyTest, AMissileSteersRoundABuildingToTheUfoBehindIt) {
    LoadWeapons();
    RpWorld* world = city->World();
    TargetUfo* behind = AddUfo(RwVec3{-285.0f, 20.0f, -330.0f});
    // Free way: straight at it.
    const RwVec3 open{-285.0f, 20.0f, -400.0f};
    test::ExpectNear(ChopperGame::SteerAroundObstacles(world, open, behind->clump->xform, 2.0f),
                     kNorth);
    // Five units before the wall: a turn of a whole number of 22.5 degree
    // steps about the up axis, whose probe is free.
    const RwVec3 before{-285.0f, 20.0f, -245.0f};
    const RwVec3 way = ChopperGame::SteerAroundObstacles(world, before, behind->clump->xform, 2.0f);
    const float turn = std::acos(std::clamp(-way.z, -1.0f, 1.0f)) / 0.39269908f;
    EXPECT_NEAR(turn, std::round(turn), 1e-3f);
    EXPECT_GE(std::round(turn), 1.0f);
    EXPECT_NEAR(way.y, 0.0f, 1e-5f);
    const RwLine probe{before, RwVec3_Add(before, RwVec3_Scale(way, 10.0f))};
    EXPECT_FALSE(WorldSweptSphereHitsAny(world, &probe, 0.9f, 0));

    // Fired from before the building at the saucer behind it, it goes round
    // (in short frames, so that it feels its way).
    const RwXformMatrix heli = Facing(RwVec3{-285.0f, 21.0f, -200.0f}, RwVec3{0.0f, 0.0f, -1.0f});
    Missile* missile = FireAtNearest(missiles, heli, RwVec3{}, ufos, world);
    ASSERT_NE(missile, nullptr);
    GameHooks ownHooks(*this);
    ASSERT_GT(FramesToHit(missiles, missile, ownHooks, world, 640, kFineStep), 0);
    ASSERT_EQ(ownHooks.destroyed.size(), 1u);
    EXPECT_EQ(ownHooks.destroyed.front(), behind);
}

}  // namespace
}  // namespace chopper_test
