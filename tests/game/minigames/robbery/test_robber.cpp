// One robber on the generated shop's route, driven by a robbery the test
// holds: his stops, the cash he grabs, what a plate hit scores and does to
// him, and the gunman's hold-up.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engine/world/drawable.h"
#include "engine/world/world_membership.h"
#include "framework/app/text_table.h"
#include "framework/scene/inches.h"
#include "framework/scene/scene_clumps.h"
#include "game/shop/shop_scene.h"
#include "tests/game/minigames/robbery/robbery_fixture.h"
#include "tests/support/robbery_test_seam.h"
#include "tools/mkdata/robbery_data.h"

namespace robbery_test {
namespace {

// The hit tests measure from bone 0: a point at head.x + 6 lies 6 units from what the scoring
// takes as his head.
RwVec3 Head(Robber& robber) { return robber.GetBoneMatrix(0)->pos; }

// Eight stops are two entrances (0 and 1), four waypoints (2 to 5) and two exits (6 and 7), so the
// first exit is 8 - 2 = 6. The tests below count on these indices.
TEST_F(RobberyTest, TheTestShopsRouteRunsEntrancesWaypointsExits) {
    Robbery& game = Alone();
    EXPECT_EQ(game.Route().Size(), 8);
    EXPECT_EQ(game.Route().EntranceCount(), 2);
    EXPECT_EQ(game.Route().ExitCount(), 2);
    EXPECT_EQ(game.Route().FirstExit(), 6);
}

// A spawn goes to the first stop after the two entrances, 2, or with an odd draw to 3. Each
// arrival then adds two on an even draw and one on an odd one, stopping at the first exit: 2, 4, 6
// or 3, 4, 5, 6. The last row ends on an even draw at 5, where a full step would give 7.
TEST_F(RobberyTest, ARobberStepsOneOrTwoStopsAndGrabsTheCashAtTheFirstExit) {
    struct Case {
        const char* name;
        uint32_t spawnDraw;
        std::vector<uint32_t> arrivalDraws;
        std::vector<int32_t> indices;  // at the spawn, then after each arrival
    };
    const Case cases[] = {
        {"even draws step two", 0, {0, 0}, {2, 4, 6}},
        {"odd draws step one", 1, {1, 1, 1}, {3, 4, 5, 6}},
        // From 5 a step of two would reach the second exit.
        {"never past the first exit", 1, {1, 1, 0}, {3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh robbery. Assigning it destroys the one held before, so no
        // reference or robber pointer from an earlier case may be used past this line.
        Robbery& game = Alone();
        // The draw has to be queued before the spawn, which reads it to choose his first stop.
        draws().push_back(c.spawnDraw);
        Robber* robber = game.SpawnRobber();
        ASSERT_NE(robber, nullptr);
        std::vector<int32_t> indices = {robber->RouteIndex()};
        for (uint32_t draw : c.arrivalDraws) {
            // Checked before every arrival, so the bag can only have come with the last one, the
            // arrival that sets his index to the first exit.
            EXPECT_EQ(robber->CashBag(), nullptr);
            Arrive(game, *robber, {draw});
            indices.push_back(robber->RouteIndex());
        }
        EXPECT_EQ(indices, c.indices);
        ASSERT_NE(robber->CashBag(), nullptr);
        EXPECT_TRUE(Played("money noises/money4"));
        EXPECT_EQ(RpClump_GetWorld(robber->CashBag()), scene->World());
        // The first exit's free cell is his target; there he has escaped.
        EXPECT_TRUE(robber->HasTargetPending());
        EXPECT_FALSE(robber->HasEscaped());
        // No draw is queued here: at the exit there is no further stop to choose, and this arrival
        // only marks him as escaped.
        Arrive(game, *robber, {});
        EXPECT_TRUE(robber->HasEscaped());
    }
}

// Routes too short for the usual step must still give an index below their size. The spawn's index
// is the entrance count plus the odd draw's one, held to the last stop: 2 + 1 = 3 fits a route of
// four, while with three stops it is cut to 2, and with one entrance and one exit 1 + 1 is cut to
// 1.
TEST_F(RobberyTest, ShortRoutesKeepEveryIndexOnTheRoute) {
    Robbery& game = Alone();
    // A copy, not a reference: UseRoute replaces the game's route in each case, while the stops
    // are still picked from the full one.
    const RobberyRoute full = game.Route();
    struct Case {
        const char* name;
        std::vector<int> entries;  // indices into the full route
        int32_t entrances;
        int32_t exits;
        int32_t spawnIndex;  // with an odd draw
    };
    const Case cases[] = {
        // No waypoints: the spawn's index is already the second exit.
        {"no waypoints", {0, 1, 6, 7}, 2, 2, 3},
        {"no exit", {0, 1, 2}, 2, 0, 2},
        {"one exit, no waypoint", {0, 6}, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RwVec3> stops;
        for (int entry : c.entries) stops.push_back(full.Stop(entry));
        RobberyTestSeam::UseRoute(game, RobberyRoute(stops, c.entrances, c.exits));
        draws().push_back(1);
        Robber* robber = game.SpawnRobber();
        ASSERT_NE(robber, nullptr);
        EXPECT_EQ(robber->RouteIndex(), c.spawnIndex);
        // His first stop is the last he makes: he grabs the cash at once.
        EXPECT_NE(robber->CashBag(), nullptr);
        Arrive(game, *robber, {0});
        EXPECT_LT(robber->RouteIndex(), game.Route().Size());
        EXPECT_TRUE(robber->HasEscaped());
        // He is removed before the next case swaps the route, as his index belongs to this one.
        game.RemoveRobber(robber);
    }
    // With no stops at all there is nowhere to put a robber, so the spawn reports null and callers
    // have to check for it.
    RobberyTestSeam::UseRoute(game, RobberyRoute());
    EXPECT_EQ(game.SpawnRobber(), nullptr);
}

// A body hit scores 304.8 divided by the distance, rounded down and never less than 1: Inches(4)
// is 10.16 and gives 30, Inches(120) gives 1, and 400 would give 0 but is raised to 1. A headshot
// scores 50. For a body hit a fall draw of 0 gives the slip and 1 gives "death01"; the headshot's
// 0 gives "death02".
TEST_F(RobberyTest, APlateHitScoresByDistanceFromTheHeadAndKnocksHimDown) {
    struct Case {
        const char* name;
        float distance;
        uint32_t fallDraw;
        int32_t points;
        const char* fall;
        float fallSeconds;
    };
    const Case cases[] = {
        {"headshot", 6.0f, 0, 50, "death02", kMkdataRobberDeath02Seconds},
        // 7.62 is no longer a headshot: 304.8 / 7.63 is 39.9.
        {"just outside the head", 7.63f, 1, 39, "death01", kMkdataRobberDeath01Seconds},
        {"a slip", Inches(4), 0, 30, "slipup", kMkdataRobberSlipSeconds * 0.6f},
        {"far", Inches(120), 1, 1, "death01", kMkdataRobberDeath01Seconds},
        {"beyond", 400.0f, 1, 1, "death01", kMkdataRobberDeath01Seconds},
        // A broken bone matrix gives no distance at all: the least a body
        // hit scores, as from far away.
        {"no number", std::numeric_limits<float>::quiet_NaN(), 1, 1, "death01",
         kMkdataRobberDeath01Seconds},
        {"endless", std::numeric_limits<float>::infinity(), 1, 1, "death01",
         kMkdataRobberDeath01Seconds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Robbery& game = Alone();
        Robber* robber = game.SpawnRobber();
        ASSERT_NE(robber, nullptr);
        // Several cases end in the same body sound, so without this an earlier hit's sound would
        // satisfy a later case.
        sound.played.clear();
        const RwVec3 head = Head(*robber);
        const RwVec3 point{head.x + c.distance, head.y, head.z};
        draws().push_back(2);  // the sound: number 3
        // Queued second because the sound is drawn before the fall; swapped, the headshot would
        // take 0 for its sound and play number 1 instead of 3.
        draws().push_back(c.fallDraw);
        robber->OnPlateHit(game, point, {1.0f, 0.0f, 0.0f});
        // Only the first row has 50 points, so the points tell which text, lifetime, icon and
        // sound to expect.
        const bool headshot = c.points == 50;
        EXPECT_EQ(game.Score(), c.points);
        ASSERT_EQ(game.ScoreTexts().size(), 1u);
        EXPECT_EQ(game.ScoreTexts()[0].points, c.points);
        EXPECT_EQ(game.ScoreTexts()[0].text,
                  headshot ? Unicode::GetText(Robber::kTextHeadshot)
                           : Unicode::GetText(Robber::kTextBodyHit, c.points));
        EXPECT_FLOAT_EQ(game.ScoreTexts()[0].lifetime, headshot ? 2.0f : 1.0f);
        ASSERT_EQ(game.HeadshotIcons().size(), headshot ? 1u : 0u);
        if (headshot) {
            EXPECT_FLOAT_EQ(game.HeadshotIcons()[0].size, 64.0f);
        }
        EXPECT_TRUE(
            Played(headshot ? "Druvo/Robbery/PlateHitHead3" : "Druvo/Robbery/PlateHitBody3"));
        EXPECT_TRUE(robber->IsDown());
        EXPECT_EQ(robber->PlayingAnimation(), c.fall);
        EXPECT_NEAR(robber->FallTimeLeft(), c.fallSeconds, 1e-4f);
        // The threshold is compared with the time left, not the time gone: he starts to blink once
        // a fifth of his fall has passed. A slip runs for 0.6 of its animation, and the 0.8
        // applies to that shortened time.
        EXPECT_NEAR(robber->BlinkThreshold(), 0.8f * c.fallSeconds, 1e-4f);
        EXPECT_FLOAT_EQ(robber->Toughness(), 0.0f);
        EXPECT_EQ(robber->Sprays().size(), 1u);
    }
}

// The first hit takes him out of the shop's characters and clears the collision flag on all his
// drawables; a later hit must leave his fall as it is.
TEST_F(RobberyTest, ADownRobberNeitherCollidesNorFallsAgain) {
    Robbery& game = Alone();
    Robber* robber = game.SpawnRobber();
    ASSERT_NE(robber, nullptr);
    auto& characters = scene->Customers().Characters();
    EXPECT_NE(std::find(characters.begin(), characters.end(), robber), characters.end());
    const RwVec3 head = Head(*robber);
    robber->OnPlateHit(game, {head.x + 20.0f, head.y, head.z}, {1.0f, 0.0f, 0.0f});
    for (RpDrawable* drawable : CollectClumpAtomics(robber->clump))
        EXPECT_EQ(drawable->object.flags & RP_DRAWABLE_COLLIDE, 0);
    EXPECT_EQ(std::find(characters.begin(), characters.end(), robber), characters.end());
    // Moves the timer away from its starting value; otherwise a second fall that restarted it
    // could not be told from one that was refused.
    robber->UpdateBehaviour(0.25f, game);
    const float timer = robber->FallTimeLeft();
    const std::string fall = robber->PlayingAnimation();
    robber->OnPlateHit(game, {head.x + 20.0f, head.y, head.z}, {1.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(robber->FallTimeLeft(), timer);
    EXPECT_EQ(robber->PlayingAnimation(), fall);
    // Out of the world once he blinks; gone when his fall has run out.
    while (robber->FallTimeLeft() >= robber->BlinkThreshold()) robber->UpdateBehaviour(0.25f, game);
    EXPECT_EQ(RpClump_GetWorld(robber->clump), nullptr);
    // Without this, UpdateRobbers could spawn new robbers while the loop waits for the list to
    // empty. The loop gives his fall at most 40 x 0.25 = 10 seconds.
    RobberyTestSeam::CallOffTheRobbers(game);
    for (int frame = 0; frame < 40 && !game.Robbers().empty(); ++frame) game.UpdateRobbers(0.25f);
    EXPECT_TRUE(game.Robbers().empty());
}

TEST_F(RobberyTest, AHeldBagDropsAsDebris) {
    Robbery& game = Alone();
    // Draws of 0 take him over stops 2, 4 and 6, and at 6 he grabs the bag this test needs him to
    // hold.
    Robber* robber = RobberAtTill(game);
    ASSERT_NE(robber, nullptr);
    ASSERT_NE(robber->CashBag(), nullptr);
    const RwVec3 head = Head(*robber);
    robber->OnPlateHit(game, {head.x, head.y - 20.0f, head.z}, {0.0f, 0.0f, 1.0f});
    EXPECT_EQ(robber->CashBag(), nullptr);
    ASSERT_EQ(game.Debris().size(), 1u);
    const Robbery::FlyingDebris& bag = game.Debris()[0];
    EXPECT_FLOAT_EQ(bag.lifetime, 3.0f);
    // The bag flies against the vector handed to OnPlateHit: +1 along z gives a speed of ten
    // inches a second along -z.
    EXPECT_FLOAT_EQ(bag.velocity.z, -Inches(10));
    EXPECT_EQ(RpDrawable_GetWorld(bag.drawable), scene->World());
    EXPECT_EQ(bag.drawable->object.flags & RP_DRAWABLE_COLLIDE, 0);
}

TEST_F(RobberyTest, ASpraysSplatIsProjectedOnceHalfASecondAfterTheHit) {
    Robbery& game = Alone();
    Robber* robber = game.SpawnRobber();
    ASSERT_NE(robber, nullptr);
    const RwVec3 feet = robber->Position();
    robber->OnPlateHit(game, {feet.x, feet.y + 5.0f, feet.z}, {1.0f, 0.0f, 0.0f});
    std::vector<size_t> decals;
    for (int frame = 0; frame < 8; ++frame) {
        robber->UpdateBehaviour(0.25f, game);
        decals.push_back(game.BloodDecals().size());
    }
    // After two updates exactly 0.5 s have passed and there is no splat yet; the third, at 0.75 s,
    // projects it. The later updates add none, so one spray leaves one splat.
    EXPECT_EQ(decals, (std::vector<size_t>{0, 0, 1, 1, 1, 1, 1, 1}));
    // Its triangles go with him.
    game.RemoveRobber(robber);
    for (const auto& decal : game.BloodDecals())
        for (const DecalPatch& patch : decal->Patches()) EXPECT_NE(patch.frame, nullptr);
}

// Walks the gunman through his whole sequence and notes when each stage begins. The differences
// between those times are the lengths of the stages, in whole frames of kDt.
TEST_F(RobberyTest, TheGunmanDrawsHoldsClosesInAndAims) {
    Robbery& game = Alone();
    Robber* gunman = game.SpawnRobber();
    ASSERT_NE(gunman, nullptr);
    const RwVec3 near{gunman->Position().x, 0.0f, gunman->Position().z + 3.0f * shop_test::C};
    gunman->WalkIn(game, near);
    EXPECT_EQ(gunman->CurrentSequence(), Robber::Sequence::kWalkingIn);
    // Indexed by the sequence's number, so it has to be larger than the highest one he reaches.
    // The entry for walking in stays 0, as he is already in it when the loop starts.
    float reached[7] = {};
    Robber::Sequence last = gunman->CurrentSequence();
    for (int frame = 0; frame < 400 && gunman->CurrentSequence() != Robber::Sequence::kHoldUpDone;
         ++frame) {
        // The robber is driven directly, without Step, so the test has to advance the clock
        // itself; the times noted below are read from it.
        app->totalTime += kDt;
        gunman->UpdateBehaviour(kDt, game);
        if (gunman->CurrentSequence() != last) {
            last = gunman->CurrentSequence();
            reached[int(last)] = app->totalTime;
        }
        if (last == Robber::Sequence::kDrawing) {
            EXPECT_EQ(gunman->PlayingAnimation(), "pullgun");
        } else if (last == Robber::Sequence::kHoldingUp) {
            EXPECT_EQ(gunman->PlayingAnimation(), "idlegun");
        }
    }
    ASSERT_EQ(gunman->CurrentSequence(), Robber::Sequence::kHoldUpDone);
    // 0.8 of the one-second draw, then more than 3 s held and aimed.
    EXPECT_FLOAT_EQ(
        reached[int(Robber::Sequence::kHoldingUp)] - reached[int(Robber::Sequence::kDrawing)],
        1.0f);
    // Twelve frames are exactly 3.0 s, which is not yet more than 3, so the change comes on the
    // thirteenth: 13 x 0.25 = 3.25. The draw is rounded up the same way: 0.8 s is first passed at
    // the fourth frame, 1.0 s.
    EXPECT_FLOAT_EQ(
        reached[int(Robber::Sequence::kClosingIn)] - reached[int(Robber::Sequence::kHoldingUp)],
        3.25f);
    EXPECT_FLOAT_EQ(
        reached[int(Robber::Sequence::kHoldUpDone)] - reached[int(Robber::Sequence::kAiming)],
        3.25f);
}

}  // namespace
}  // namespace robbery_test
