/*
 * Plays a small shooting game by hand, one frame at a time, and checks what each frame leaves
 * behind. A test starts from a fresh 800 x 600 game, uses the seam to put shots, timers or targets
 * where it needs them, then advances with Play or Paint and reads the state back through the
 * accessors. Draws come from fixed functions, so runs repeat exactly. The fixture swaps the global
 * sound interface for a recorder and puts the old one back afterwards, which keeps other tests
 * unaffected.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/minigames/pda_virus_battle.h"
#include "tests/support/ui/recording_sound.h"
#include "tests/support/virus_battle_test_seam.h"

namespace {

uint32_t DrawZero() { return 0; }

// An 800 x 600 window: the picture's corner at (0, 0), its centre at
// (400, 300); the grid's first cell at (80, 135).
class VirusBattleTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedSound = gSoundInterface;
        gSoundInterface = &sound;
        battle.Start(800, 600);
    }
    void TearDown() override { gSoundInterface = savedSound; }

    // A cannon shot standing at (x, y) for one frame of no time.
    void ShotAt(float x, float y) {
        // The frame still runs its hit checks, but a time of zero keeps the speed of -280 from
        // moving the shot, so it is judged exactly where the case put it.
        VirusBattleTestSeam::InFlight(battle, {VirusBattle::kCannonShot, x, y, -280.0f, 10});
        battle.Play(0.0f, DrawZero);
    }
    int AliveTargets() const {
        int alive = 0;
        for (const VirusBattle::Target& t : battle.Targets()) alive += t.alive ? 1 : 0;
        return alive;
    }

    test::RecordingSound sound;
    SoundInterface* savedSound = nullptr;
    VirusBattle battle;
};

TEST_F(VirusBattleTest, ShotsHitOnlyTheInnerPartOfACell) {
    // Cells are 64 apart, eight to a row, and only their first 48 units count: 47.9 hits and 48
    // misses. The offset (74, 128) is column 1 of row 2, so target 2 * 8 + 1 = 17. The small
    // negative offsets matter because converting -0.5 / 64 to an integer gives 0, which would pass
    // for the first cell.
    const struct {
        float dx, dy;  // from the grid's corner, the shot's centre
        int killed;    // target index, -1 none
    } cases[] = {
        {0.0f, 0.0f, 0},
        {47.9f, 0.0f, 0},
        {48.0f, 0.0f, -1},
        {64.0f + 10, 128.0f, 17},
        {7 * 64.0f + 47, 0.0f, 7},
        {8 * 64.0f, 0.0f, -1},
        {0.0f, 3 * 64.0f, -1},
        // Left of or above the grid: no cell, however near.
        {-0.5f, 0.0f, -1},
        {-63.0f, 10.0f, -1},
        {10.0f, -40.0f, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        battle.Start(800, 600);
        VirusBattleTestSeam::NoScoreYet(battle);
        // The cases give the shot's centre while an entity is placed by its corner, 24 less on
        // both axes.
        ShotAt(80.0f + c.dx - 24.0f, 135.0f + c.dy - 24.0f);
        if (c.killed < 0) {
            EXPECT_EQ(AliveTargets(), VirusBattle::kTargets);
            EXPECT_EQ(battle.Entities()[0].kind, VirusBattle::kCannonShot);
            EXPECT_EQ(battle.Score(), 0);
        } else {
            EXPECT_FALSE(battle.Targets()[c.killed].alive);
            EXPECT_EQ(AliveTargets(), VirusBattle::kTargets - 1);
            EXPECT_EQ(battle.Entities()[0].kind, VirusBattle::kExplosion);
            EXPECT_EQ(battle.Score(), 50);
        }
    }
    // A dead target lets the shot through.
    battle.Start(800, 600);
    VirusBattleTestSeam::TargetShotDown(battle, 0);
    // This centre lies 24 inside cell 0 both ways, a sure hit on a living target, so only the
    // target's death can explain the miss.
    ShotAt(80.0f, 135.0f);
    EXPECT_EQ(battle.Entities()[0].kind, VirusBattle::kCannonShot);
}

TEST_F(VirusBattleTest, ExplosionsLastTenFramesWhateverTheFrameTime) {
    for (const float dt : {0.001f, 0.05f}) {
        SCOPED_TRACE(dt);
        battle.Start(800, 600);
        // A shot from the ship would join the entities and spoil the counts below.
        VirusBattleTestSeam::ShipHoldsFire(battle);
        ShotAt(80.0f, 135.0f);
        ASSERT_EQ(battle.Entities().size(), 1u);
        // Nine frames pass here and the explosion must survive them; the tenth removes it. That is
        // 0.01 seconds in all at the short frame time and 0.5 at the long one.
        for (int frame = 1; frame < 10; ++frame) battle.Play(dt, DrawZero);
        EXPECT_EQ(battle.Entities().size(), 1u);
        battle.Play(dt, DrawZero);
        EXPECT_TRUE(battle.Entities().empty());
    }
}

TEST_F(VirusBattleTest, FireWaitsForTheCooldownUnlessNothingFlies) {
    const struct {
        float cooldown;
        bool somethingFlies;
        size_t shotsAfter;
    } cases[] = {{0.0f, false, 1}, {0.3f, false, 1}, {0.0f, true, 2}, {0.3f, true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cooldown << " " << c.somethingFlies);
        battle.Start(800, 600);
        if (c.somethingFlies)
            VirusBattleTestSeam::InFlight(battle, {VirusBattle::kExplosion, 0, 0, 0, 5});
        VirusBattleTestSeam::CoolingDownFor(battle, c.cooldown);
        // The key counts as handled even when the cooldown refuses the shot.
        EXPECT_TRUE(battle.OnKey(57, true));
        ASSERT_EQ(battle.Entities().size(), c.shotsAfter);
        // Checks the new shot only if one was added: the explosion already accounts for one
        // entity, so there it takes a count of 2.
        if (c.shotsAfter > (c.somethingFlies ? 1u : 0u)) {
            const VirusBattle::Entity& shot = battle.Entities().back();
            EXPECT_EQ(shot.kind, VirusBattle::kCannonShot);
            EXPECT_FLOAT_EQ(shot.y, 430.0f - 25.0f);
            EXPECT_FLOAT_EQ(battle.FireCooldown(), 0.5f);
        }
    }
}

TEST_F(VirusBattleTest, TheCannonMovesWithItsKeysAndStaysOnTheScreen) {
    battle.OnKey(203, true);
    battle.Play(1.0f, DrawZero);
    EXPECT_FLOAT_EQ(battle.Cannon().x, 400.0f - 140.0f);
    // Letting go of the other direction's key does not stop it.
    battle.OnKey(32, false);
    // Ten more seconds at 140 a second would carry the cannon 1400 further, so it must stop at its
    // limit, 310 left of the centre.
    battle.Play(10.0f, DrawZero);
    EXPECT_FLOAT_EQ(battle.Cannon().x, 400.0f - 310.0f);
    battle.OnKey(30, false);
    EXPECT_EQ(battle.Cannon().speed, 0.0f);
    EXPECT_FALSE(battle.OnKey(44, true));
}

TEST_F(VirusBattleTest, FourShipHitsWinAndThreeLostLivesLose) {
    for (int hit = 1; hit <= 4; ++hit) {
        EXPECT_EQ(battle.Outcome(), 0);
        // The fourth hit has to be the deciding one, so the outcome is checked before each shot,
        // not just at the end.
        ShotAt(battle.Ship().x, battle.Ship().y + 10.0f);
    }
    EXPECT_EQ(battle.ShipHealth(), 0);
    EXPECT_EQ(battle.Score(), 1000);
    EXPECT_EQ(battle.Outcome(), 1);
    EXPECT_EQ(sound.played.back(), "Bleeps/hi_delay_error");

    battle.Start(800, 600);
    for (int hit = 1; hit <= 3; ++hit) {
        EXPECT_EQ(battle.Outcome(), 0);
        VirusBattleTestSeam::InFlight(battle, {VirusBattle::kShipShot, battle.Cannon().x + 31.0f,
                                               battle.Cannon().y - 31.0f, 280, 10});
        battle.Play(0.0f, DrawZero);
    }
    EXPECT_EQ(battle.Lives(), 0);
    EXPECT_EQ(battle.Outcome(), 2);
    EXPECT_EQ(sound.played.back(), "Bleeps/hi_delay_fuzzy");
}

TEST_F(VirusBattleTest, TheShipFiresOnItsTimerAndPausesAtEachShot) {
    uint32_t (*odd)() = [] { return 1u; };
    // The first shot is due between 3.9 and 4.1 seconds: this frame stops just short and the next
    // one crosses it.
    battle.Play(3.9f, odd);
    EXPECT_TRUE(battle.Entities().empty());
    const float x = battle.Ship().x;
    battle.Play(0.2f, odd);
    ASSERT_EQ(battle.Entities().size(), 1u);
    EXPECT_EQ(battle.Entities()[0].kind, VirusBattle::kShipShot);
    // It falls in the frame it is fired.
    EXPECT_FLOAT_EQ(battle.Entities()[0].y, battle.Ship().y + 25.0f + 280.0f * 0.2f);
    EXPECT_FLOAT_EQ(battle.ShipFireTimer(), 1.0f);
    EXPECT_FLOAT_EQ(battle.Ship().x, x);
    EXPECT_EQ(sound.played, std::vector<std::string>{"misc/some random noise"});
}

TEST_F(VirusBattleTest, TheFormationTurnsDescendsAndLands) {
    // The right column passes its bound after a little over two seconds.
    int frames = 0;
    // The right column starts at 80 + 7 * 64 = 528 and has 142 to cover at 70 a second, about 2.03
    // seconds. The frame limit makes a formation that never turns fail instead of hanging.
    while (battle.DescentsPending() == 0 && frames < 1000) {
        battle.Play(0.01f, DrawZero);
        ++frames;
    }
    EXPECT_GT(battle.Targets()[7].x, 670.0f);
    EXPECT_FLOAT_EQ(battle.FormationSpeed(), -70.0f);
    const float y = battle.Targets()[0].y;
    const float x = battle.Targets()[0].x;
    const float top = battle.FormationTop();
    // The turn only books the descent; this next frame carries it out, moving down 25 with no
    // sideways step.
    battle.Play(0.01f, DrawZero);
    EXPECT_FLOAT_EQ(battle.Targets()[0].y, y + 25.0f);
    EXPECT_FLOAT_EQ(battle.Targets()[0].x, x);
    EXPECT_FLOAT_EQ(battle.FormationTop(), top + 25.0f);
    EXPECT_EQ(battle.DescentsPending(), 0);
    // Five descents leave the last row above the landing line, the sixth
    // lands it.
    for (int descent = 2; descent <= 6; ++descent) {
        EXPECT_EQ(battle.Outcome(), 0) << descent;
        VirusBattleTestSeam::DescentDue(battle);
        battle.Play(0.0f, DrawZero);
    }
    EXPECT_EQ(battle.Outcome(), 2);
    // Twenty-four targets gone do not end the play.
    battle.Start(800, 600);
    // Only the ship's health decides a win, so an empty formation leaves the outcome at 0.
    for (int t = 0; t < VirusBattle::kTargets; ++t) VirusBattleTestSeam::TargetShotDown(battle, t);
    battle.Play(0.01f, DrawZero);
    EXPECT_EQ(battle.Outcome(), 0);
}

TEST_F(VirusBattleTest, PaintingTakesEachColumnOnceAtMostOneAFrame) {
    battle.StartPainting();
    std::set<int> taken;
    int frames = 0;
    for (; battle.Paint(0.1f, DrawZero); ++frames) {
        int columns = 0;
        for (const VirusBattle::Entity& e : battle.Entities()) {
            taken.insert(int(e.x));
            ++columns;
        }
        EXPECT_LE(columns, frames + 1);
        ASSERT_LT(frames, 200);
    }
    // The columns stand 8 apart, (733 - 61) / 8 + 1 = 85. The set alone would hide a column taken
    // twice, but the frame count below would then come out longer.
    EXPECT_EQ(taken.size(), 85u);
    EXPECT_EQ(*taken.begin(), 61);
    EXPECT_EQ(*taken.rbegin(), 733);
    // The last column starts on frame 85 and reaches the bottom on its 29th.
    EXPECT_EQ(frames, 85 + 28);
    EXPECT_TRUE(battle.Entities().empty());

    // A short frame adds no column until the timer runs out.
    battle.StartPainting();
    // 0.005 seconds leave the timer running; with the next 0.006 it has run out, and the new
    // column takes its first step of 16 in that same frame.
    battle.Paint(0.005f, DrawZero);
    EXPECT_TRUE(battle.Entities().empty());
    battle.Paint(0.006f, DrawZero);
    ASSERT_EQ(battle.Entities().size(), 1u);
    EXPECT_FLOAT_EQ(battle.Entities()[0].y, 54.0f + 16.0f);
}

}  // namespace
