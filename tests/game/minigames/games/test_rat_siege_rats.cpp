// The rat siege's rats, piles and weapons in the generated shop, with the
// draws scripted: which spawns are refused, what each rat state becomes,
// escapes, kills, flights, the shockwave and the masher's three uses.

#include <gtest/gtest.h>
#include <algorithm>

#include "engine/world/clump.h"
#include "engine/world/world_membership.h"
#include "framework/scene/scene_model.h"
#include "tests/game/minigames/games/rat_siege_fixture.h"
#include "tests/support/rat_pack_test_seam.h"
#include "tests/support/rat_weapon_test_seam.h"

namespace games_test {
namespace {

// Brings the siege into play before each test and gives direct access to its pack. Play opens with
// rats already in their piles, so tests that count rats or script draws call Empty first and then
// add just the rats they need.
class RatPackTest : public RatSiegeTest {
protected:
    void SetUp() override {
        RatSiegeTest::SetUp();
        siege = Play();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the siege
        // without checking it again.
        ASSERT_NE(siege, nullptr);
    }
    RatPack& pack() { return siege->Rats(); }
    // Every rat gone and every pile idle.
    void Empty() {
        // Both steps are needed: rats left over would upset the counts, and a pile still rustling
        // would refuse to send out a new rat.
        pack().ReleaseRats();
        RatPackTestSeam::EveryPileIdle(pack());
    }
    // A rat of the pack from pile `from` to pile `to`, in that state.
    SiegeRat* AddRat(int from, int to, SiegeRat::State state) {
        // The pack owns the new rat, so the pointer is good only until the pack drops it. Callers
        // check it for null before use.
        return RatPackTestSeam::RatBetweenPiles(pack(), from, to, state, scene->World());
    }

    RatSiege* siege = nullptr;
};

TEST_F(RatPackTest, SpawnsFromBusyPilesToTheSameSpotOrAcrossAreRefused) {
    struct Case {
        const char* what;
        uint32_t source, target;
        int busyPile;     // -1 none
        int missingPile;  // -1 none
        bool spawned;
    };
    // The four piles form a ring in which only neighbours exchange rats: 0 and 1 are neighbours,
    // while 0 and 2, or 3 and 1, lie two apart and are refused. A busy pile matters only as the
    // source; a rat may still run to one.
    const Case cases[] = {
        {"beside", 0, 1, -1, -1, true},
        {"beside the other way", 3, 2, -1, -1, true},
        {"from itself", 1, 1, -1, -1, false},
        {"across 0 and 2", 0, 2, -1, -1, false},
        {"across 3 and 1", 3, 1, -1, -1, false},
        {"from a busy pile", 0, 1, 0, -1, false},
        {"to a busy pile", 0, 1, 1, -1, true},
        {"from a pile left out", 0, 1, -1, 0, false},
        {"to a pile left out", 0, 1, -1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Empty();
        if (c.busyPile >= 0) RatPackTestSeam::PileRustling(pack(), c.busyPile);
        // Holds the model of the pile left out until the case is over, when it goes back so that
        // the next case has all the piles again.
        std::unique_ptr<SceneModel> kept;
        if (c.missingPile >= 0) kept = RatPackTestSeam::LeavePileOut(pack(), c.missingPile);
        // The count runs on from case to case, since Empty does not reset it, so it is compared
        // with its value before the spawn. That value is also the id the new rat gets.
        const int32_t spawned = pack().Spawned();
        // SpawnRat draws the source pile first and the target pile second.
        draws() = {c.source, c.target};
        pack().SpawnRat();
        EXPECT_EQ(pack().Rats().size(), c.spawned ? 1u : 0u);
        if (c.spawned) {
            EXPECT_EQ(pack().Spawned(), spawned + 1);
            EXPECT_EQ(pack().Piles()[c.source].CurrentState(), TrashPile::State::kRestart);
            EXPECT_EQ(pack().Piles()[c.source].RatId(), spawned);
            EXPECT_EQ(pack().Rats().front()->CurrentState(), SiegeRat::State::kInPile);
        }
        if (kept) RatPackTestSeam::PutPileBack(pack(), c.missingPile, std::move(kept));
    }
}

TEST_F(RatPackTest, APileRustlesForASecondThenLetsItsRatRun) {
    Empty();
    draws() = {0, 1};
    pack().SpawnRat();
    ASSERT_EQ(pack().Rats().size(), 1u);
    SiegeRat& rat = *pack().Rats().front();
    // The first update only takes the pile from kRestart to kRustling. The three after it add 1.5
    // seconds, enough for the second of rustling to run out and for the pile to let go of its rat.
    pack().UpdatePiles(0.5f);
    EXPECT_EQ(pack().Piles()[0].CurrentState(), TrashPile::State::kRustling);
    pack().UpdatePiles(0.5f);
    pack().UpdatePiles(0.5f);
    pack().UpdatePiles(0.5f);
    EXPECT_EQ(pack().Piles()[0].CurrentState(), TrashPile::State::kIdle);
    EXPECT_EQ(pack().Piles()[0].RatId(), -1);
    EXPECT_EQ(rat.CurrentState(), SiegeRat::State::kRunning);
    // A clump has a world only while it is added to one, so this shows that the running rat is
    // really in the scene.
    EXPECT_NE(RpClump_GetWorld(rat.Model()->clump), nullptr);
}

TEST_F(RatPackTest, EachRatStateLeadsOnAsItsRulesSay) {
    struct Case {
        const char* what;
        SiegeRat::State state;
        std::vector<uint32_t> draws;
        float dt;
        SiegeRat::State after;
    };
    // For a runner, a draw of 0 starts a hop and a draw of 1 lets it run on. The steps of 100
    // seconds are long enough to carry a rat all the way to its pile in a single update.
    const Case cases[] = {
        {"a runner that hops", SiegeRat::State::kRunning, {0}, 0.01f, SiegeRat::State::kHop},
        {"a runner that runs on", SiegeRat::State::kRunning, {1}, 0.01f, SiegeRat::State::kRunning},
        {"a runner reaching its pile",
         SiegeRat::State::kRunning,
         {1},
         100.0f,
         SiegeRat::State::kEscaped},
        {"a short pause", SiegeRat::State::kPause, {}, 0.5f, SiegeRat::State::kPause},
        {"stunned", SiegeRat::State::kStun, {}, 0.01f, SiegeRat::State::kStunned},
        {"a dash", SiegeRat::State::kDash, {}, 100.0f, SiegeRat::State::kEscaped},
        {"hit without a hop", SiegeRat::State::kHit, {}, 0.01f, SiegeRat::State::kDying},
        {"in its pile", SiegeRat::State::kInPile, {}, 0.01f, SiegeRat::State::kInPile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Empty();
        SiegeRat* rat = AddRat(0, 1, c.state);
        ASSERT_NE(rat, nullptr);
        // Starts the rat's timer at the present moment, so that a pause is not already over when
        // the update looks at it.
        RatPackTestSeam::TimerStartedNow(*rat);
        draws().assign(c.draws.begin(), c.draws.end());
        rat->Update(c.dt);
        EXPECT_EQ(rat->CurrentState(), c.after);
    }
}

TEST_F(RatPackTest, RatsThatMeetDashTurnPauseOrStepAsideByTheirPlacesAndDraws) {
    struct Case {
        const char* what;
        bool headOn;  // the second rat runs from pile 1 to 0, else 0 to 1
        float first;  // share of the way from pile 0 to pile 1
        float second;
        std::vector<uint32_t> draws;
        SiegeRat::State firstAfter, secondAfter;
    };
    // Shares count from pile 0. Head on with 0.62 and 0.6, the rats have already passed each
    // other, so both dash for their piles. With 0.6 and 0.62 they are still closing in, and the
    // draws choose: a first draw of 0 leads to side steps, a 1 makes one turn and the other wait.
    // When both run the same way, the rat at 0.634 is in front and it alone reacts.
    const Case cases[] = {
        {"head on, the first nearer its pile",
         true,
         0.62f,
         0.6f,
         {},
         SiegeRat::State::kDash,
         SiegeRat::State::kDash},
        {"head on, both step aside",
         true,
         0.6f,
         0.62f,
         {0, 1},
         SiegeRat::State::kSideStep,
         SiegeRat::State::kSideStep},
        {"head on, one turns, one waits",
         true,
         0.6f,
         0.62f,
         {1},
         SiegeRat::State::kTurning,
         SiegeRat::State::kPause},
        {"one behind the other, the front one turns",
         false,
         0.634f,
         0.6f,
         {0},
         SiegeRat::State::kTurning,
         SiegeRat::State::kRunning},
        {"one behind the other, the front one waits",
         false,
         0.634f,
         0.6f,
         {1},
         SiegeRat::State::kPause,
         SiegeRat::State::kRunning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Empty();
        SiegeRat* first = AddRat(0, 1, SiegeRat::State::kRunning);
        SiegeRat* second = c.headOn ? AddRat(1, 0, SiegeRat::State::kRunning)
                                    : AddRat(0, 1, SiegeRat::State::kRunning);
        // A third one in its pile keeps the pack from drawing a new rat.
        ASSERT_NE(AddRat(2, 3, SiegeRat::State::kInPile), nullptr);
        ASSERT_TRUE(first && second);
        const RwVec3 a = pack().Piles()[0].Position();
        const RwVec3 b = pack().Piles()[1].Position();
        for (auto [rat, share] : {std::pair{first, c.first}, std::pair{second, c.second}}) {
            RatPackTestSeam::OnItsWayAt(*rat, RwVec3_Add(a, RwVec3_Scale(RwVec3_Sub(b, a), share)));
            // Runs before the case's draws are scripted, so it cannot use up any of them; a time
            // of zero keeps the rat at its share of the way.
            rat->Update(0.0f);
        }
        const float before = first->Position().x;
        draws().assign(c.draws.begin(), c.draws.end());
        // No time passes here either, so a change in position can come only from the meeting
        // itself, such as the unit the front rat loses.
        pack().UpdateRats(0.0f, false);
        EXPECT_EQ(first->CurrentState(), c.firstAfter);
        EXPECT_EQ(second->CurrentState(), c.secondAfter);
        // The front one of two running the same way is put back a unit.
        if (!c.headOn) {
            EXPECT_NEAR(first->Position().x, before - 1.0f, 1e-3f);
        }
    }
}

TEST_F(RatPackTest, ARatJustHitMeetsNobodyAndDies) {
    Empty();
    SiegeRat* hit = AddRat(0, 1, SiegeRat::State::kRunning);
    SiegeRat* other = AddRat(1, 0, SiegeRat::State::kRunning);
    ASSERT_NE(AddRat(2, 3, SiegeRat::State::kInPile), nullptr);
    ASSERT_TRUE(hit && other);
    const RwVec3 a = pack().Piles()[0].Position();
    const RwVec3 b = pack().Piles()[1].Position();
    // These are the places from which two healthy runners would both dash, so the other rat still
    // running afterwards shows that the meeting was skipped.
    for (auto [rat, share] : {std::pair{hit, 0.62f}, std::pair{other, 0.6f}}) {
        RatPackTestSeam::OnItsWayAt(*rat, RwVec3_Add(a, RwVec3_Scale(RwVec3_Sub(b, a), share)));
        rat->Update(0.0f);
    }
    hit->Hit();
    // Draws of 1 keep the other rat from starting a hop, which would also take it out of kRunning.
    draws() = {1, 1, 1, 1};
    pack().UpdateRats(0.0f, false);
    EXPECT_EQ(hit->CurrentState(), SiegeRat::State::kDying);
    EXPECT_EQ(other->CurrentState(), SiegeRat::State::kRunning);
}

TEST_F(RatPackTest, TimedStatesEndWhenTheirTimeIsUp) {
    Empty();
    SiegeRat* rat = AddRat(0, 1, SiegeRat::State::kPause);
    ASSERT_NE(rat, nullptr);
    RatPackTestSeam::TimerStartedNow(*rat);
    // A pause is measured on the application's clock, not by the time passed to Update, so the
    // test has to move that clock on itself.
    app->totalTime += 2.0f;
    rat->Update(0.01f);
    EXPECT_EQ(rat->CurrentState(), SiegeRat::State::kRunning);

    // A turn lasts a second; the frame after, it runs.
    rat->TurnBack();
    EXPECT_EQ(rat->CurrentState(), SiegeRat::State::kTurning);
    // Unlike the pause, a turn counts the time passed to Update. Exactly one second is not enough
    // to leave the state; the next update ends it.
    rat->Update(1.0f);
    EXPECT_EQ(rat->CurrentState(), SiegeRat::State::kTurning);
    rat->Update(0.01f);
    EXPECT_EQ(rat->CurrentState(), SiegeRat::State::kRunning);
    // After turning back, the rat heads for the pile it came from.
    EXPECT_EQ(rat->Destination().x, rat->Origin().x);

    // Fading by 5 a frame.
    RatPackTestSeam::FadedTo(*rat, 15);
    // From an alpha of 15 the first update leaves the rat fading and the second finishes it, with
    // the alpha set back to full.
    rat->Update(0.01f);
    EXPECT_EQ(rat->CurrentState(), SiegeRat::State::kFading);
    rat->Update(0.01f);
    EXPECT_EQ(rat->CurrentState(), SiegeRat::State::kGone);
    EXPECT_EQ(rat->Alpha(), 255);
}

TEST_F(RatPackTest, AnEscapedRatIsReplacedWithoutAKillAndAHitOneCounts) {
    Empty();
    for (int pile = 0; pile < 3; ++pile)
        ASSERT_NE(AddRat(pile, pile + 1, SiegeRat::State::kRunning), nullptr);
    RatPackTestSeam::CaughtInState(*pack().Rats().front(), SiegeRat::State::kEscaped);
    // Spare draws of 1 keep the runners running; a 0 would send one into a hop.
    draws() = {1, 1, 1, 1, 1, 1};
    pack().UpdateRats(0.01f, false);
    EXPECT_EQ(pack().Rats().size(), 2u);
    // The escaped rat is removed in one update and replaced in the next. The draws 3 and 0 send
    // the newcomer from pile 3 to pile 0, neighbours where the ring closes, so the spawn is
    // allowed.
    draws() = {3, 0, 1, 1, 1};
    pack().UpdateRats(0.01f, false);
    EXPECT_EQ(pack().Rats().size(), 3u);
    EXPECT_EQ(pack().RatsLeft(), RatPack::kRatsToKill);

    SiegeRat* hit = pack().Rats().front().get();
    hit->Hit();
    draws() = {1, 1, 1};
    // The kill is counted in the same update that moves the rat from hit to dying, while the
    // escape above left the number still to kill untouched.
    pack().UpdateRats(0.01f, false);
    EXPECT_EQ(pack().RatsLeft(), RatPack::kRatsToKill - 1);
    EXPECT_EQ(hit->CurrentState(), SiegeRat::State::kDying);
}

TEST_F(RatPackTest, AHopHitMakesTheRatFlyAndShowsPwnedForThreeSeconds) {
    Empty();
    SiegeRat* rat = AddRat(0, 1, SiegeRat::State::kRunning);
    ASSERT_NE(rat, nullptr);
    draws() = {0};
    rat->Update(0.01f);
    ASSERT_EQ(rat->CurrentState(), SiegeRat::State::kHop);
    EXPECT_TRUE(rat->Hopped());
    EXPECT_TRUE(rat->Sheltered());
    // Because this rat has hopped, the hit sends it flying; a rat hit on the ground goes straight
    // to dying.
    rat->Hit();
    draws() = {1, 1, 1, 1, 1, 1};
    // Steps the whole game instead of the pack alone, because the siege keeps the time for the
    // message. That time starts in this step and already loses its 0.1 seconds.
    Step(0.1f);
    EXPECT_EQ(rat->CurrentState(), SiegeRat::State::kFlying);
    EXPECT_FLOAT_EQ(rat->Speed(), 150.0f);
    EXPECT_NEAR(siege->PwnedTimeLeft(), 3.0f - 0.1f, 1e-5f);
    EXPECT_EQ(pack().RatsLeft(), RatPack::kRatsToKill - 1);
}

// At 30 frames a second a flying rat can pass the floor, or fly out over the
// shop's walls, between two bounce checks: it must still die and leave its
// place to the next rat.
TEST_F(RatPackTest, ARatHitAtTheTopOfItsHopLeavesItsPlaceAtThirtyFramesASecond) {
    Empty();
    SiegeRat* rat = AddRat(0, 1, SiegeRat::State::kRunning);
    ASSERT_NE(rat, nullptr);
    // The id is kept because the pack destroys the rat when it leaves, after which the pointer
    // must not be used. Counting rats would not do either, since a new one can fill the place.
    const int32_t id = rat->Id();
    const float floor = rat->Origin().y;
    constexpr float kFrame = 1.0f / 30.0f;
    draws() = {0};
    Step(kFrame);
    ASSERT_EQ(rat->CurrentState(), SiegeRat::State::kHop);
    // Climbs to 9 units above the floor. The loop also ends if the hop does, so the state is
    // checked again before the hit.
    while (rat->CurrentState() == SiegeRat::State::kHop && rat->Position().y - floor < 9.0f)
        Step(kFrame);
    ASSERT_EQ(rat->CurrentState(), SiegeRat::State::kHop);
    rat->Hit();
    auto inPlay = [&] {
        return std::any_of(pack().Rats().begin(), pack().Rats().end(),
                           [id](const auto& each) { return each->Id() == id; });
    };
    // Allows 30 * 20 = 600 frames, twenty seconds of play, so a rat that never leaves fails the
    // test instead of hanging it.
    for (int frame = 0; frame < 30 * 20 && inPlay(); ++frame) Step(kFrame);
    EXPECT_FALSE(inPlay());
}

TEST_F(RatPackTest, TheShockwaveStunsOnlyTheRatsInTheOpen) {
    Empty();
    struct Case {
        SiegeRat::State state;
        bool stunned;
    };
    const Case cases[] = {{SiegeRat::State::kRunning, true}, {SiegeRat::State::kPause, true},
                          {SiegeRat::State::kInPile, false}, {SiegeRat::State::kHop, false},
                          {SiegeRat::State::kFlying, false}, {SiegeRat::State::kDying, false}};
    std::vector<SiegeRat*> made;
    for (const Case& c : cases) {
        made.push_back(AddRat(0, 1, c.state));
        ASSERT_NE(made.back(), nullptr);
        // Sets by hand whether each rat is in the open, true just for the running and the pausing
        // one, to match the state it was made in.
        RatPackTestSeam::InTheOpen(*made.back(), c.state == SiegeRat::State::kRunning ||
                                                     c.state == SiegeRat::State::kPause);
    }
    // The second argument says that a shockwave strikes in this update.
    pack().UpdateRats(0.01f, true);
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(int(cases[i].state));
        // Only being stunned or not is compared, because the other rats may move on to further
        // states in the same update.
        EXPECT_EQ(made[i]->CurrentState() == SiegeRat::State::kStunned, cases[i].stunned);
    }
}

TEST_F(RatPackTest, TheMasherIsTakenOnlyWhileUsesAreLeft) {
    RatWeapon& weapon = *siege->Weapon();
    EXPECT_EQ(weapon.MasherUsesLeft(), 3);
    const struct {
        int32_t uses;
        bool swaps;
    } cases[] = {{3, true}, {1, true}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uses);
        // Sets the uses left directly, so the last use and the empty masher are tested without
        // striking with it.
        RatWeaponTestSeam::LeaveMasherUses(weapon, c.uses);
        // The right button, as the player presses it.
        siege->OnMouse(nullptr, 0, 0, 0, 2, 0);
        EXPECT_EQ(weapon.MasherInHand(), c.swaps);
        // Only the weapon in hand belongs to the world. With no uses left, the press must leave
        // the ladle there and the masher out.
        EXPECT_EQ(RpClump_GetWorld(weapon.Masher()) != nullptr, c.swaps);
        EXPECT_EQ(RpClump_GetWorld(weapon.Ladle()) != nullptr, !c.swaps);
        // A second press takes the ladle back, so the next case starts with it in hand. Where the
        // swap was refused it is there already.
        if (c.swaps) siege->OnMouse(nullptr, 0, 0, 0, 2, 0);
        EXPECT_FALSE(weapon.MasherInHand());
    }
}

}  // namespace
}  // namespace games_test
