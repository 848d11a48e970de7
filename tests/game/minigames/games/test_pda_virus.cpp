// The organiser virus through the real host in the generated shop: the
// declined game's price, the track (ours, else the heist's), the how-to
// panel, the painting and the result boxes with what losing costs.

#include <gtest/gtest.h>

#include <string>

#include "framework/app/key_codes.h"
#include "framework/ui/text_button.h"
#include "game/minigames/pda_virus.h"
#include "tests/game/minigames/games/games_fixture.h"
#include "tests/game/minigames/games/paced_virus_player.h"
#include "tests/support/model/shop_situations.h"
#include "tests/support/virus_battle_test_seam.h"

namespace games_test {
namespace {

// Stream names leave out the "Sound/" folder and the ".ogg" ending; the test that hides the file
// puts both back on, as FileMusic does when it looks for one.
constexpr char kVirusTrack[] = "Music/Druvo/Mini Games/PDA Virus";
constexpr char kHeistTrack[] = "Music/Druvo/Mini Games/Mafia Heist";

// Drives the game only through the host, its box and its key handler, so a game goes launch,
// answer, how-to, painting, play, result. Play covers the steps up to the play state and Finish
// those from the result box on; a battle has to be decided in between.
class PdaVirusTest : public MiniGameTest {
protected:
    // Null when no game runs or the running one is of another kind, so callers check it before
    // use.
    PdaVirus* Virus() const { return dynamic_cast<PdaVirus*>(host->Game()); }

    // Launched, accepted, the how-to dismissed and the screen painted.
    PdaVirus* Play() {
        EXPECT_TRUE(host->Launch(MiniGameHost::kPdaVirus, scene.get()));
        Answer(true);
        // Two frames are needed: after the first the track plays, after the second the how-to
        // panel is up.
        Frame(0.1f);
        Frame(0.1f);
        PdaVirus* virus = Virus();
        if (!virus || !virus->HowTo()) return nullptr;
        virus->CloseInstructions(0);
        // At most 300 frames of 0.1 s, thirty seconds of game time; a painting still going after
        // that gives null, not an endless loop.
        for (int frame = 0; frame < 300 && virus->CurrentState() != PdaVirus::State::kPlay; ++frame)
            Frame(0.1f);
        return virus->CurrentState() == PdaVirus::State::kPlay ? virus : nullptr;
    }

    // A battle played to its end by a player at a person's pace, a program
    // frame at a time: the outcome.
    int PlayedAtAPersonsPace(PdaVirus& virus) {
        constexpr float kFrame = 1.0f / 30.0f;
        // 3600 frames at 30 a second are two minutes of battle. One undecided by then returns 0,
        // which the seed test counts as lost.
        constexpr int kMostFrames = 3600;
        minigames_test::PacedVirusPlayer player;
        int32_t held = 0;
        float now = 0.0f;
        // The opening picture goes in before the first decision, as she needs two different frames
        // seen before she acts at all.
        player.See(now, virus.Battle());
        for (int frame = 0; frame < kMostFrames && virus.Battle().Outcome() == 0; ++frame) {
            const minigames_test::PacedVirusKeys keys = player.Decide(now);
            if (keys.direction != held) {
                // The old key goes up before the new one goes down: from -1 to 1, A is released
                // and then D pressed, so both are never held together.
                if (held) virus.OnKey(nullptr, held < 0 ? KeyCode::A : KeyCode::D, false);
                if (keys.direction)
                    virus.OnKey(nullptr, keys.direction < 0 ? KeyCode::A : KeyCode::D, true);
                held = keys.direction;
            }
            if (keys.fire) {
                // Down and up before the same frame, so a shot is a tap and space is never held
                // over.
                virus.OnKey(nullptr, KeyCode::Space, true);
                virus.OnKey(nullptr, KeyCode::Space, false);
            }
            Frame(kFrame);
            // Time moves on first, so the sight is stamped with the end of the frame it shows.
            now += kFrame;
            player.See(now, virus.Battle());
        }
        return virus.Battle().Outcome();
    }
    // The result box taken and the game ended.
    void Finish(PdaVirus& virus) {
        // Three seconds at most, enough for the two that pass before the result box opens.
        for (int frame = 0; frame < 30 && !virus.Box().active; ++frame) Frame(0.1f);
        Answer(true);
        Frame(0.1f);
        host->AcknowledgeEnd();
    }
};

TEST_F(PdaVirusTest, DecliningCostsFiveHundredAndEndsTheGame) {
    // Cash is counted in hundredths: 60000 less the price of 500, or 50000, leaves 10000.
    model_kit::ReachCash(company(), 60000);
    ASSERT_TRUE(host->Launch(MiniGameHost::kPdaVirus, scene.get()));
    Frame(0.1f);
    EXPECT_TRUE(BoxShows(MiniGameScreen::kPdaVirusIntroText));
    Answer(false);
    Frame(0.1f);
    EXPECT_EQ(company().GetBookedCash(), 10000);
    EXPECT_TRUE(BoxShows(PdaVirus::kTextDeclined));
    // Even a failed attempt to open a stream is listed here, so empty means no music was asked for
    // before the game was accepted.
    EXPECT_TRUE(music.opened.empty());
    Answer(true);
    Frame(0.1f);
    EXPECT_EQ(host->Game(), nullptr);
    EXPECT_TRUE(host->HasEnded());
    EXPECT_FALSE(scene->GetShop()->IsMiniGameRunning());
    // The price was taken before the box showed; answering it must not charge again.
    EXPECT_EQ(company().GetBookedCash(), 10000);
}

TEST_F(PdaVirusTest, PlaysItsOwnTrackOrTheHeistsWhenItsFileIsMissing) {
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "without our track" : "with our track");
        if (hidden) HideData(std::string("Sound/") + kVirusTrack + ".ogg");
        music.opened.clear();
        ASSERT_TRUE(host->Launch(MiniGameHost::kPdaVirus, scene.get()));
        Answer(true);
        Frame(0.1f);
        // A missing file leaves a name in `opened` but makes no track, so finding the heist's
        // track proves the fallback. Tracks of the first pass stay in the list, but each pass
        // looks for a different name.
        RecordingTrack* track = music.Track(hidden ? kHeistTrack : kVirusTrack);
        ASSERT_NE(track, nullptr);
        EXPECT_TRUE(track->looping);
        EXPECT_EQ(track->GetState(), 3);
        // The how-to: its panel with the continue button showing, the sting.
        Frame(0.1f);
        PdaVirus* virus = Virus();
        ASSERT_NE(virus, nullptr);
        ASSERT_NE(virus->HowTo(), nullptr);
        ASSERT_NE(virus->ContinueButton(), nullptr);
        EXPECT_TRUE(virus->ContinueButton()->visible);
        EXPECT_EQ(music.opened.back(), "Music/Druvo/Stings/Mini Game Notification");
        EXPECT_EQ(virus->CurrentState(), PdaVirus::State::kHowTo);
        Frame(0.1f);
        EXPECT_EQ(virus->CurrentState(), PdaVirus::State::kHowTo);
        virus->CloseInstructions(0);
        Frame(0.1f);
        EXPECT_EQ(virus->CurrentState(), PdaVirus::State::kPainting);
        // The whole list is compared: the volume was set exactly once so far, to 0.6.
        EXPECT_EQ(track->volumes, std::vector<float>{0.6f});
        // Cleaned up with the game: stopped and given back.
        host->CleanupGame();
        EXPECT_EQ(track->GetState(), 1);
        EXPECT_EQ(track->referenceCount, 0);
        RestoreData();
    }
}

TEST_F(PdaVirusTest, ThePaintingGivesWayToThePlayAtFullVolume) {
    PdaVirus* virus = Play();
    ASSERT_NE(virus, nullptr);
    // Play stops as soon as the state changes, before a frame of play has run, so the battle is
    // still empty.
    EXPECT_TRUE(virus->Battle().Entities().empty());
    EXPECT_TRUE(virus->Battle().ColumnOffsets().empty());
    Frame(0.01f);
    EXPECT_EQ(music.Track(kVirusTrack)->volumes.back(), 1.0f);
    // Keys move the cannon only now.
    virus->OnKey(nullptr, 205, true);
    EXPECT_EQ(virus->Battle().Cannon().speed, 140.0f);
}

TEST_F(PdaVirusTest, LosingCostsAThousandAndWinningPaysNothing) {
    for (const bool lose : {true, false}) {
        SCOPED_TRACE(lose ? "lost" : "won");
        model_kit::ReachCash(company(), 150000);
        PdaVirus* virus = Play();
        ASSERT_NE(virus, nullptr);
        VirusBattle& battle = virus->Battle();
        // With the ship silent, the one shot placed below decides the battle.
        VirusBattleTestSeam::ShipHoldsFire(battle);
        if (lose) {
            VirusBattleTestSeam::OnTheLastLife(battle);
            VirusBattleTestSeam::InFlight(
                battle, {VirusBattle::kShipShot, battle.Cannon().x, battle.Cannon().y, 280.0f, 10});
        } else {
            VirusBattleTestSeam::ShipOnItsLastHit(battle);
            VirusBattleTestSeam::InFlight(
                battle, {VirusBattle::kCannonShot, battle.Ship().x, battle.Ship().y, -280.0f, 10});
        }
        // At 280 px/s the shot moves only 0.028 px in this frame, so it still lies on its mark and
        // hits.
        Frame(0.0001f);
        EXPECT_EQ(virus->CurrentState(), PdaVirus::State::kResult);
        // The result shows after two seconds.
        Frame(1.0f);
        Frame(0.9f);
        EXPECT_EQ(virus->CurrentState(), PdaVirus::State::kResult);
        // 1.0 + 0.9 s stays short of the two seconds; 0.2 more makes 2.1 and opens the box.
        Frame(0.2f);
        EXPECT_TRUE(BoxShows(lose ? PdaVirus::kTextVirusLost : PdaVirus::kTextVirusWon));
        EXPECT_EQ(company().GetBookedCash(), lose ? 50000 : 150000);
        Answer(true);
        Frame(0.1f);
        EXPECT_EQ(host->Game(), nullptr);
        host->AcknowledgeEnd();
    }
}

// She sees the sprites a quarter of a second late and changes her keys at
// most every 150 ms: she sinks the ship on most seeds.
TEST_F(PdaVirusTest, APlayerAtAPersonsPaceWinsMostSeeds) {
    constexpr uint32_t kSeeds = 10;
    constexpr int kWon = 1;
    int wins = 0;
    std::string outcomes;
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
        DrawFromSeed(seed);
        PdaVirus* virus = Play();
        ASSERT_NE(virus, nullptr) << seed;
        const int outcome = PlayedAtAPersonsPace(*virus);
        wins += outcome == kWon ? 1 : 0;
        outcomes += " " + std::to_string(seed) + (outcome == kWon ? ":won" : ":lost");
        Finish(*virus);
        ASSERT_EQ(host->Game(), nullptr) << seed;
    }
    // Five wins of ten are enough; a failure prints each seed's outcome, such as "3:lost".
    EXPECT_GE(wins, int(kSeeds) / 2) << outcomes;
    RecordProperty("outcomes", outcomes);
}

}  // namespace
}  // namespace games_test
