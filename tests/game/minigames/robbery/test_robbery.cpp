// The robbery through the real host: the hand-over, the cut-scene to play,
// the plates, the spawns and escapes, the robbers' shadows, the results,
// what is put back, and the ways a missing model or locator ends in the
// hand-over.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/light.h"
#include "engine/world/world_membership.h"
#include "framework/app/text_table.h"
#include "framework/scene/inches.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/scene_clumps.h"
#include "framework/scene/scene_model.h"
#include "framework/scene/scene_names.h"
#include "framework/scene/shadows.h"
#include "game/shop/patron.h"
#include "game/shop/shop_scene.h"
#include "platform/d3d9/recording/recording.h"
#include "tests/game/minigames/robbery/robbery_fixture.h"
#include "tests/support/city_def_test_seam.h"
#include "tests/support/model/shop_situations.h"
#include "tests/support/robbery_test_seam.h"
#include "tests/support/shop/actor_test_seam.h"
#include "tools/mkdata/robbery_data.h"

namespace robbery_test {
namespace {

using shop_test::C;

// Takes the full-precision square root, so that the tolerance where it is used covers only the
// error in the engine's own unit vector.
float Length(const RwVec3& v) { return std::sqrt(RwVec3_Dot(v, v)); }

// The base b is the smaller of cash and takings in dollars, but at least 1000. The sum taken is b
// / 4 plus the draw modulo the other three quarters, so it runs from a quarter of b to one dollar
// short of all of it.
TEST_F(RobberyTest, TheHandOverTakesAQuarterOrMoreOfTheSmallerSum) {
    struct Case {
        const char* name;
        uint32_t confrontation;
        bool tick;
        int32_t cash;     // hundredths
        int32_t takings;  // hundredths
        uint32_t draw;
        int32_t taken;  // dollars
    };
    // A day's takings only grow: the cases rise.
    const Case cases[] = {
        // 60 is weak: her tick hands over. b raised to 1000: 250 + 749.
        {"a weak girl's tick", 60, true, 3000000, 6000, 749, 999},
        // b = 5000: 1250 + 100 mod 3750.
        {"a strong girl's cross", 70, false, 3000000, 500000, 100, 1350},
        // The cash is the smaller: 500 dollars, raised to 1000.
        {"little cash", 70, false, 50000, 900000, 0, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame(kDt);  // the last case's box leaves the queue
        SetConfrontation(c.confrontation);
        model_kit::TakeTodayUpTo(*scene->GetShop(), c.takings);
        model_kit::ReachCash(company(), c.cash);
        Robbery* game = Launch();
        ASSERT_NE(game, nullptr);
        EXPECT_TRUE(BoxShows(c.confrontation > 60 ? MiniGameScreen::kRobberyIntroText
                                                  : MiniGameScreen::kWeakRobberyText));
        // Queued after the launch and before the answer, so that it is waiting when her answer
        // brings on the hand-over.
        draws().push_back(c.draw);
        Answer(c.tick);
        Frame(kDt);
        Frame(kDt);
        EXPECT_EQ(game->CurrentState(), Robbery::State::kResult);
        EXPECT_TRUE(game->HandedOver());
        // Cash is booked in hundredths and the sum is in dollars, hence the factor: 1350 dollars
        // take 135000 off 3000000.
        EXPECT_EQ(company().GetBookedCash(), c.cash - 100 * c.taken);
        EXPECT_TRUE(BoxShows(Robbery::kTextHandOver));
        EXPECT_TRUE(game->Robbers().empty());
        Answer(true);
        Frame(kDt);
        EXPECT_EQ(host->Game(), nullptr);
        // Compared a second time because closing the result box must not charge the sum again.
        EXPECT_EQ(company().GetBookedCash(), c.cash - 100 * c.taken);
    }
}

TEST_F(RobberyTest, TheCutSceneLeadsToPlayWithTheCitysPlatesAndRobbers) {
    const RwVec3 before = girl->GetWorldMatrix().pos;
    RwXform* cameraFrame = scene->Cameras().Current()->object.xform;
    // Copied by value: the robbery moves this camera, and a reference would follow it and make the
    // comparison at the end meaningless.
    const RwXformMatrix cameraBefore = *RwXform_GetWorldMatrix(cameraFrame);
    Robbery* game = Play();
    ASSERT_NE(game, nullptr);
    games_test::RecordingTrack* track = music.Track(Robbery::kMusic);
    ASSERT_NE(track, nullptr);
    EXPECT_TRUE(track->looping);
    EXPECT_FLOAT_EQ(track->GetVolume(), 0.6f);
    // The gunman of the cut-scene counts as one of the 20, so 19 are still to come before play has
    // run a frame and he is the only robber in the list.
    EXPECT_EQ(game->RobbersToCome(), 19);
    EXPECT_EQ(game->Robbers().size(), 1u);
    // The first frame of play, which brings the music from 0.6 to full volume and spawns the first
    // robber after the gunman.
    Step();
    EXPECT_FLOAT_EQ(track->GetVolume(), 1.0f);
    // City 0: 50 plates, 20 robbers, the gunman the first of them.
    EXPECT_EQ(game->PlatesLeft(), 50);
    EXPECT_EQ(game->RobberTotal(), 20);
    EXPECT_EQ(game->Gunman(), nullptr);
    ASSERT_GE(game->Robbers().size(), 1u);
    EXPECT_EQ(game->Robbers().front()->CurrentSequence(), Robber::Sequence::kJoined);
    // The first spawn of play comes on the first frame.
    EXPECT_EQ(game->RobbersToCome(), 18);
    EXPECT_EQ(game->Robbers().size(), 2u);
    EXPECT_FLOAT_EQ(scene->Doors().SpeedFactor(), 2.0f);
    EXPECT_FALSE(scene->Doors().HeldOpen());
    RwVec3 stand{};
    ASSERT_TRUE(scene->GetLocator("robZn", &stand, nullptr));
    EXPECT_NEAR(girl->GetWorldMatrix().pos.y, stand.y + Inches(3), 1e-3f);
    // The bystanders went with the how-to panel.
    EXPECT_TRUE(game->Actors().empty());
    // Ended: everything is put back.
    RobberyTestSeam::Finish(*game);
    Step();
    EXPECT_EQ(host->Game(), nullptr);
    EXPECT_FLOAT_EQ(scene->Doors().SpeedFactor(), 1.0f);
    const RwVec3 after = girl->GetWorldMatrix().pos;
    EXPECT_NEAR(after.x, before.x, 1e-3f);
    EXPECT_NEAR(after.z, before.z, 1e-3f);
    EXPECT_TRUE(scene->Customers().Characters().empty());
    EXPECT_EQ(track->GetState(), 1);
    const RwXformMatrix& cameraAfter = *RwXform_GetWorldMatrix(cameraFrame);
    EXPECT_NEAR(cameraAfter.pos.x, cameraBefore.pos.x, 1e-3f);
    EXPECT_NEAR(cameraAfter.pos.y, cameraBefore.pos.y, 1e-3f);
    EXPECT_NEAR(cameraAfter.pos.z, cameraBefore.pos.z, 1e-3f);
    // The dot product of two unit vectors is 1 only when they point the same way, so this checks
    // that the camera looks where it did before.
    EXPECT_NEAR(RwVec3_Dot(cameraAfter.at, cameraBefore.at), 1.0f, 1e-4f);
}

// When the participant is not the girl at the first counter, that girl is taken out of the world
// for the robbery and put back when the robbery is destroyed.
TEST_F(RobberyTest, TheGirlAtTheFirstCounterStepsOutOfTheWayAndBack) {
    // The game goes before the scene it was built on, and the girl pointer is cleared because she
    // belonged to that scene. Two girls at two counters need the level-2 shop.
    host->CleanupGame();
    girl = nullptr;
    scene.reset();
    scene = LoadedScene(2);
    ASSERT_NE(scene, nullptr);
    girl = PostGirl(0);
    ASSERT_NE(girl, nullptr);
    GirlDef* record = GetGirlDef(1);
    ASSERT_NE(record, nullptr);
    // Shop and duty have to be on the record before AddFranchiseStaff, which places her from it.
    record->SetShop(scene->GetShop());
    record->duty = 1;  // the second counter
    ASSERT_TRUE(scene->AddFranchiseStaff(1));
    auto* other = static_cast<Zinnet*>(scene->FindWorker(1));
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(scene->Grids().Points().front()->Girl(), girl);
    // The second girl plays; the first one's counter is where she stands.
    alone = std::make_unique<Robbery>();
    alone->SetScene(scene.get());
    alone->SetParticipant(other);
    ASSERT_TRUE(alone->SetUp(true));
    EXPECT_EQ(girl->GetWorld(), nullptr);
    EXPECT_EQ(other->GetWorld(), scene->World());
    // Destroying the robbery is what restores the shop here, with no call to end it first.
    alone.reset();
    EXPECT_EQ(girl->GetWorld(), scene->World());
}

TEST_F(RobberyTest, EachCityHasItsPlatesAndRobbers) {
    struct Case {
        int32_t city;
        int32_t plates;
        int32_t robbers;
    };
    for (const Case& c : {Case{0, 50, 20}, Case{1, 45, 25}, Case{2, 40, 30}}) {
        // Has to come before Alone: plates and robbers are set from the city during SetUp.
        CityDefTestSeam::StandingInFor(*company().GetCity(), c.city);
        Robbery& game = Alone();
        EXPECT_EQ(game.PlatesLeft(), c.plates) << c.city;
        EXPECT_EQ(game.RobberTotal(), c.robbers) << c.city;
        // The gunman is the first of them.
        EXPECT_EQ(game.RobbersToCome(), c.robbers - 1) << c.city;
    }
}

TEST_F(RobberyTest, WithoutItsOwnTrackTheRobberyPlaysTheHeist) {
    // The file is hidden before the game starts, so the robbery finds it missing when it opens its
    // music. The null track below shows that it was never opened.
    HideData("Sound/" + std::string(Robbery::kMusic) + ".ogg");
    Robbery* game = Play();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(music.Track(Robbery::kMusic), nullptr);
    games_test::RecordingTrack* track = music.Track(Robbery::kFallbackMusic);
    ASSERT_NE(track, nullptr);
    EXPECT_TRUE(track->looping);
}

// The charge grows by three a second up to 1, and the speed follows it in a straight line from 15
// to 150 inches a second: at 0.5 that is 15 + 0.5 x 135 = 82.5.
TEST_F(RobberyTest, APlateFliesAtTheChargedSpeed) {
    Robbery* game = Play();
    ASSERT_NE(game, nullptr);
    // Held for a frame: 3 x dt of charge.
    game->OnMouse(nullptr, 1, 0, 0, 1, 0);
    EXPECT_GT(game->Charge(), 0.0f);
    Step();
    EXPECT_NEAR(game->Charge(), 0.75f, 1e-4f);
    Step();
    // A second frame would bring 0.75 + 0.75 = 1.5, which is capped at 1.
    EXPECT_FLOAT_EQ(game->Charge(), 1.0f);
    struct Case {
        float charge;
        float speed;
    };
    for (const Case& c :
         {Case{0.0f, Inches(15)}, Case{0.5f, Inches(82.5)}, Case{1.0f, Inches(150)}}) {
        // A throw uses up the charge, so every case has to set it afresh.
        RobberyTestSeam::ChargeThePlate(*game, c.charge);
        const int32_t left = game->PlatesLeft();
        Robbery::FlyingPlate* plate = game->ThrowPlate();
        ASSERT_NE(plate, nullptr);
        // Its direction is the engine's unit vector, good to about 11 bits.
        EXPECT_NEAR(Length(plate->velocity), c.speed, c.speed / 2048.0f);
        EXPECT_EQ(game->PlatesLeft(), left - 1);
        EXPECT_FLOAT_EQ(game->Charge(), 0.0f);
        EXPECT_EQ(RpClump_GetWorld(plate->model->clump), scene->World());
    }
    EXPECT_TRUE(Played("Druvo/Robbery/PlateThrow"));
    EXPECT_EQ(girl->FindActiveAnim("throwplate") != nullptr, true);
    RobberyTestSeam::RunOutOfPlates(*game);
    // Cleared so that the exact comparison below proves that the beep is all that is heard: a
    // throw without plates must not play the throwing sound as well.
    sound.played.clear();
    EXPECT_EQ(game->ThrowPlate(), nullptr);
    EXPECT_EQ(sound.played, std::vector<std::string>{"Bleeps/more_beeps6"});
}

TEST_F(RobberyTest, APlateBreaksOnTheFloorIntoShards) {
    Robbery* game = Play();
    ASSERT_NE(game, nullptr);
    // Keeps new robbers from walking into the plate's path, where it would hit one instead of the
    // floor.
    RobberyTestSeam::CallOffTheRobbers(*game);
    const RwVec3 her = girl->GetWorldMatrix().pos;
    RobberyTestSeam::AimAt(*game, {her.x, 0.0f, her.z - 15.0f * C});
    RobberyTestSeam::ChargeThePlate(*game, 0.5f);
    ASSERT_NE(game->ThrowPlate(), nullptr);
    for (int frame = 0; frame < 40 && game->Debris().empty(); ++frame) Step(0.05f);
    ASSERT_EQ(game->Debris().size(), 3u);
    // The broken plate stays in the list while its break animation plays, standing still with no
    // spin, and is removed only after that. Code that walks the plates therefore meets broken ones
    // too.
    ASSERT_EQ(game->Plates().size(), 1u);
    EXPECT_FLOAT_EQ(game->Plates()[0].breakDuration, kMkdataPlateBreakSeconds);
    EXPECT_FLOAT_EQ(game->Plates()[0].spinRate, 0.0f);
    // The break plays out, then the plate and its shards go.
    for (int frame = 0; frame < 60 && !(game->Plates().empty() && game->Debris().empty()); ++frame)
        Step(0.05f);
    EXPECT_TRUE(game->Plates().empty());
    EXPECT_TRUE(game->Debris().empty());
}

TEST_F(RobberyTest, APlateKnocksDownTheRobberItHitsAndPassesThroughHimWhenDown) {
    Robbery* game = Play();
    ASSERT_NE(game, nullptr);
    RobberyTestSeam::CallOffTheRobbers(*game);
    while (game->Robbers().size() > 1) game->RemoveRobber(game->Robbers().back().get());
    // Removing from the back leaves the first robber, the gunman, who has joined the others by
    // now.
    Robber* robber = game->Robbers().front().get();
    // He stands still ahead of her.
    const RwVec3 her = girl->GetWorldMatrix().pos;
    const RwVec3 spot{her.x, 0.0f, her.z - 15.0f * C};
    robber->TeleportTo(&spot, &her);
    RobberTestSeam::StandStill(*robber);  // no route walking meanwhile
    // An update of no time brings his bones to the new spot; without it the head read next could
    // still be where he stood before.
    robber->Update(0.0f);
    RwVec3 aim = robber->GetBoneMatrix(0)->pos;
    // Twenty units below the head is well outside a headshot, so the plate meets his body.
    aim.y -= 20.0f;
    RobberyTestSeam::AimAt(*game, aim);
    RobberyTestSeam::ChargeThePlate(*game, 1.0f);
    ASSERT_NE(game->ThrowPlate(), nullptr);
    // Small steps keep a fast plate from covering much ground in one frame. Forty of them allow
    // 0.8 s for the flight.
    for (int frame = 0; frame < 40 && !robber->IsDown(); ++frame) Step(0.02f);
    ASSERT_TRUE(robber->IsDown());
    EXPECT_GT(game->Score(), 0);
    EXPECT_EQ(game->ScoreTexts().size(), 1u);
    // A second plate along the same line flies on past him.
    const int32_t score = game->Score();
    RobberyTestSeam::ChargeThePlate(*game, 1.0f);
    Robbery::FlyingPlate* second = game->ThrowPlate();
    ASSERT_NE(second, nullptr);
    // These frames give the second plate 0.2 s of flight at full speed. A hit on the fallen robber
    // would show as a higher score.
    for (int frame = 0; frame < 10; ++frame) Step(0.02f);
    EXPECT_EQ(game->Score(), score);
}

// Each shadow is drawn into its picture, cleared first to a transparent
// white: the pictures the device made since its log was cleared.
int ShadowPictures() {
    const std::vector<std::string>& lines = d3d9::Recording().log.Lines();
    return int(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        // The spaces around the colour matter: a transparent white is logged as 0xFFFFFF, while an
        // opaque one, 0xFFFFFFFF, starts with the same characters and must not be counted.
        return line.rfind("Clear ", 0) == 0 && line.find(" 0xFFFFFF ") != std::string::npos;
    }));
}

// Sunlight from straight above that casts shadows ("_s"), in the world
// while it lives.
class CastingSun {
public:
    explicit CastingSun(RpWorld* in) : world(in) {
        RwXformMatrix down = RwXformMatrix_Identity();
        // The light shines along its frame's at vector. Up is turned to z because it may not be
        // parallel to at; with the identity's right vector along x the three stay at right angles.
        down.at = {0.0f, -1.0f, 0.0f};
        down.up = {0.0f, 0.0f, 1.0f};
        RwXform_Transform(frame, &down, RW_COMBINE_REPLACE);
        // The name must be set for the light to cast: the shadow code goes by the "_s" ending.
        SetXformName(frame, "sun_s");
        RwAttachable_SetXform(&light->object, frame);
        light->object.flags = RP_LIGHT_LIGHTS_DRAWABLES | RP_LIGHT_LIGHTS_SECTORS;
        // Added last, once the light has its frame and flags.
        RpWorld_AddLight(world, light);
    }
    // Undone in reverse: out of the world first, then parted from its frame, and only then are
    // both destroyed. The world must outlive this object, which holds as long as it is a local of
    // the test and the scene goes in TearDown.
    ~CastingSun() {
        RpWorld_RemoveLight(world, light);
        RwAttachable_DetachXform(&light->object);
        RwXform_Destroy(frame);
        RpLight_Destroy(light);
    }
    // A copy would remove and destroy the same light and frame a second time.
    CastingSun(const CastingSun&) = delete;
    CastingSun& operator=(const CastingSun&) = delete;

private:
    RpWorld* world;
    // The light and the frame are created by these initialisers before the constructor's body
    // runs, so the body can use both at once.
    RpLight* light = RpLight_Create(RP_LIGHT_DIRECTIONAL);
    RwXform* frame = RwXform_Create();
};

// Every robber standing in the shop casts his shadow twice a frame: with the
// renderer's settings as they stand, then with those of the shop's own
// characters.
TEST_F(RobberyTest, EveryStandingRobberCastsTwoShadows) {
    ASSERT_TRUE(LayerManager::Init());  // the application's shutdown ends them
    Robbery* game = Play();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(InitShadows());
    CastingSun sun(scene->World());
    Step();
    int standing = 0;
    for (const std::unique_ptr<Robber>& robber : game->Robbers())
        standing += RpClump_GetWorld(robber->clump) ? 1 : 0;
    ASSERT_GT(standing, 0);
    // Cleared right before the render, so that shadows drawn during play and the step above are
    // not counted.
    d3d9::Recording().log.Clear();
    host->Render();
    EXPECT_EQ(ShadowPictures(), 2 * standing);
}

// The screen-space draws the device was sent since its log was cleared:
// those from a stream of the 2D layer's vertices (28 bytes), the heads-up
// display's texts, bars and icons among them.
int ScreenDraws() {
    // Remembers whether the stream bound last is one of the 2D layer's. A binding that ends in 28
    // followed by two draws counts two; after a binding with another stride, draws are passed over
    // until the next 28.
    bool screen = false;
    int draws = 0;
    for (const std::string& line : d3d9::Recording().log.Lines()) {
        if (line.rfind("SetStreamSource 0 ", 0) == 0) screen = line.ends_with(" 28");
        if (line.rfind("Draw", 0) == 0 && screen) ++draws;
    }
    return draws;
}

// A robber knocked down blinks out through the screen copy after the frame:
// the frame's heads-up display is still drawn with him.
TEST_F(RobberyTest, ABlinkingRobberLeavesTheHeadsUpDisplayDrawn) {
    ASSERT_TRUE(LayerManager::Init());  // the application's shutdown ends them
    Robbery* game = Play();
    ASSERT_NE(game, nullptr);
    RobberyTestSeam::CallOffTheRobbers(*game);
    while (game->Robbers().size() > 1) game->RemoveRobber(game->Robbers().back().get());
    Robber* robber = game->Robbers().front().get();
    // Renders one frame with an empty log, so the counts for the standing and the blinking robber
    // can be compared.
    const auto frameDraws = [&] {
        d3d9::Recording().log.Clear();
        host->Render();
        return ScreenDraws();
    };
    const int standing = frameDraws();
    ASSERT_GT(standing, 0);
    robber->OnPlateHit(*game, robber->Position(), RwVec3{0.0f, 0.0f, 1.0f});
    // Up to two seconds for the fall to reach the point where he starts to blink.
    for (int frame = 0; frame < 40 && !robber->Blinking(); ++frame) Step(0.05f);
    ASSERT_TRUE(robber->Blinking());
    // At least as many, not exactly: the hit can add draws of its own, such as its score text.
    // Fewer would mean that part of the display was lost.
    EXPECT_GE(frameDraws(), standing);
}

TEST_F(RobberyTest, RobbersComeEveryPointEightToTwoPointEightSeconds) {
    Robbery* game = Play();
    ASSERT_NE(game, nullptr);
    Step();
    const int32_t toCome = game->RobbersToCome();
    // The last spawn drew 0: the next comes 0.8 s later.
    EXPECT_FLOAT_EQ(game->SecondsToNextRobber(), 0.8f);
    // 0.75 s is just short of the 0.8 s wait, so nobody comes yet.
    game->UpdateRobbers(0.75f);
    EXPECT_EQ(game->RobbersToCome(), toCome);
    draws().push_back(65535);
    game->UpdateRobbers(0.25f);
    EXPECT_EQ(game->RobbersToCome(), toCome - 1);
    // The wait is set anew and not shortened by the overshoot: 1.0 s had passed against 0.8, and a
    // carried remainder would have left 2.6.
    EXPECT_FLOAT_EQ(game->SecondsToNextRobber(), 2.8f);
    // An empty till calls the rest off.
    RobberyTestSeam::LeaveInTheTill(*game, 0);
    // Three seconds exceed the 2.8 s wait, so only the empty till can be what keeps the next
    // robber away.
    game->UpdateRobbers(3.0f);
    EXPECT_EQ(game->RobbersToCome(), toCome - 1);
}

// The loot is 10 plus the draw, up to 29, and never more than the till holds: a draw of 29 takes
// 39 from 500 but only the 20 left in a till of 20.
TEST_F(RobberyTest, AnEscapingRobberTakesTenToThirtyNineDollarsOrTheRest) {
    struct Case {
        uint32_t draw;
        int32_t till;
        int32_t taken;
    };
    for (const Case& c : {Case{0, 500, 10}, Case{29, 500, 39}, Case{29, 20, 20}}) {
        Robbery& game = Alone();
        RobberyTestSeam::CallOffTheRobbers(game);
        RobberyTestSeam::LeaveInTheTill(game, c.till);
        Robber* robber = RobberAtTill(game);
        ASSERT_NE(robber, nullptr);
        ASSERT_NE(robber->CashBag(), nullptr);
        RobberTestSeam::ReachTheExit(*robber);
        ActorTestSeam::Unsettle(*robber);
        sound.played.clear();
        // Queued only now, after his spawn and his two arrivals have taken their own draws, so
        // that the loot gets it.
        draws().push_back(c.draw);
        // No time needs to pass: the update finds him escaped, takes the loot and removes him in
        // one call.
        game.UpdateRobbers(0.0f);
        EXPECT_TRUE(game.Robbers().empty());
        EXPECT_EQ(game.RobbersEscaped(), 1);
        EXPECT_EQ(game.Stolen(), c.taken);
        EXPECT_EQ(game.Till(), c.till - c.taken);
        EXPECT_TRUE(Played("money noises/coins"));
        EXPECT_TRUE(Played("Druvo/Robbery/RobberEscape"));
    }
}

// The play takes the shop's customers and lets none in, so no order waits
// on her; once it is over she is back at her post and her counter sells.
TEST_F(RobberyTest, HerCounterSellsAgainAfterThePlay) {
    // Without ingredients the counter could not sell, and the test would fail for a reason that
    // has nothing to do with the robbery.
    model_kit::StockEveryIngredient(*scene->GetShop(), 100);
    Robbery* game = Play();
    ASSERT_NE(game, nullptr);
    while (!game->Robbers().empty()) game->RemoveRobber(game->Robbers().back().get());
    RobberyTestSeam::EndPlayWith(*game, 400, 0, 0, 0);
    Step();
    ASSERT_EQ(game->CurrentState(), Robbery::State::kResult);
    Answer(true);
    for (int n = 0; n < 10 && host->Game(); ++n) Step();
    ASSERT_EQ(host->Game(), nullptr);
    EXPECT_TRUE(HerCounterSellsWithinAMinute());
}

// With the till emptied the score pays nothing and the stolen 120 dollars are lost. With no
// escapes the score pays double: 300 points bring 600 dollars. Otherwise the change is score less
// stolen, 100 - 150 = -50 dollars, which may be a loss even though the winning sting plays.
TEST_F(RobberyTest, PlayEndsWithTheResultOfTheTillAndTheEscapes) {
    struct Case {
        const char* name;
        int32_t till;
        int32_t escaped;
        int32_t score;
        int32_t stolen;
        int32_t cashChange;
        float reputation;
        TextKey text;
        const char* sting;
    };
    const Case cases[] = {
        {"till emptied", 0, 5, 300, 120, -12000, 90.0f, Robbery::kTextTillEmpty,
         "Music/Druvo/Stings/Lose Mini Game"},
        {"nobody escaped", 400, 0, 300, 0, 60000, 120.0f, Robbery::kTextNoneEscaped,
         "Music/Druvo/Stings/Win Mini Game"},
        {"some escaped, more stolen than scored", 400, 2, 100, 150, -5000, 110.0f,
         Robbery::kTextSomeEscaped, "Music/Druvo/Stings/Win Mini Game"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame(kDt);
        Robbery* game = Play();
        ASSERT_NE(game, nullptr);
        while (!game->Robbers().empty()) game->RemoveRobber(game->Robbers().back().get());
        RobberyTestSeam::EndPlayWith(*game, c.till, c.escaped, c.score, c.stolen);
        // Every case starts from a reputation of 100, so the expected values read as changes of
        // -10, +20 and +10.
        model_kit::ReachReputation(*scene->GetShop(), 100.0f);
        const int32_t cash = company().GetBookedCash();
        // Two cases expect the same sting, so one opened in the earlier case must not count for
        // the later.
        music.opened.clear();
        Step();
        EXPECT_EQ(game->CurrentState(), Robbery::State::kResult);
        EXPECT_EQ(company().GetBookedCash(), cash + c.cashChange);
        EXPECT_NEAR(scene->GetShop()->GetReputation(), c.reputation, 1e-3f);
        EXPECT_TRUE(BoxShows(c.text));
        EXPECT_NE(std::find(music.opened.begin(), music.opened.end(), c.sting), music.opened.end());
        EXPECT_EQ(music.Track(Robbery::kMusic)->GetState(), 1);
        Answer(true);
        Step();
        EXPECT_EQ(host->Game(), nullptr);
    }
}

TEST_F(RobberyTest, ASplatLandsOnTheShopNeverOnAPlateOrARobber) {
    Robbery& game = Alone();
    Robber* robber = game.SpawnRobber();
    ASSERT_NE(robber, nullptr);
    const RwVec3 head = robber->GetBoneMatrix(0)->pos;
    // The line starts ten units above his head and runs straight down through him, so a splat that
    // took the nearest surface would land on the robber.
    game.ProjectBloodSplat({head.x, head.y + 10.0f, head.z}, {0.0f, -100.0f, 0.0f});
    ASSERT_EQ(game.BloodDecals().size(), 1u);
    std::vector<RwXform*> his;
    for (RpDrawable* drawable : CollectClumpAtomics(robber->clump))
        his.push_back(drawable->object.xform);
    // Checked first, as the loop below would pass without looking at anything if the splat had no
    // patches.
    ASSERT_FALSE(game.BloodDecals()[0]->Patches().empty());
    for (const DecalPatch& patch : game.BloodDecals()[0]->Patches())
        EXPECT_EQ(std::find(his.begin(), his.end(), patch.frame), his.end());
    EXPECT_EQ(RpClump_GetWorld(robber->clump), scene->World());
}

TEST_F(RobberyTest, MissingPiecesEndInTheHandOver) {
    struct Case {
        const char* name;
        const char* hidden;
    };
    const Case cases[] = {
        {"no plate file", "MiniGames/Models/obj_mini_plate.rws"},
        {"no cash file", "MiniGames/Models/obj_mini_cash.rws"},
        {"no robber model", Robber::kModelFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Brings back the file hidden by the case before, so that exactly one piece is missing at
        // a time.
        ASSERT_TRUE(RestoreData());
        HideData(OnDisk(c.hidden));
        Frame(kDt);
        SetConfrontation(70);
        Robbery* game = Launch();
        ASSERT_NE(game, nullptr);
        Answer(true);
        // Relies on the order of the states: everything up to kCutScene compares as not yet
        // decided. The frame count only keeps a stuck cut-scene from hanging the test.
        for (int frame = 0; frame < 2000 && game->CurrentState() <= Robbery::State::kCutScene;
             ++frame)
            Step();
        Step();
        EXPECT_EQ(game->CurrentState(), Robbery::State::kResult);
        EXPECT_TRUE(game->HandedOver());
        EXPECT_TRUE(BoxShows(Robbery::kTextHandOver));
        // The failure shows before play is offered, so the player must not be left with a how-to
        // panel under the result box.
        EXPECT_EQ(game->HowTo(), nullptr);
        Answer(true);
        Step();
        EXPECT_EQ(host->Game(), nullptr);
        EXPECT_TRUE(scene->Customers().Characters().empty());
    }
}

TEST_F(RobberyTest, AShopWithoutARouteHandsOver) {
    // The shop is loaded again from changed data, so the old game and scene have to go first, and
    // the girl pointer with them.
    host->CleanupGame();
    girl = nullptr;
    scene.reset();
    mkdata::ShopDescription shop = mkdata::ShopDescriptionForLevel(1);
    // Strips every locator whose name starts with "rob", which leaves the robbery no route to load
    // and no place for her to stand.
    std::erase_if(shop.locators,
                  [](const mkdata::ShopLocator& l) { return l.name.rfind("rob", 0) == 0; });
    WriteShop(shop);
    scene = LoadedScene(1);
    ASSERT_NE(scene, nullptr);
    scene->GetShop()->SetClosed(false);
    girl = PostGirl(0);
    ASSERT_NE(girl, nullptr);
    SetConfrontation(70);
    Robbery* game = Launch();
    ASSERT_NE(game, nullptr);
    Answer(true);
    // A few frames are enough here: without a route there is no cut-scene to sit through, and her
    // tick leads straight to the hand-over.
    for (int frame = 0; frame < 4; ++frame) Step();
    EXPECT_EQ(game->CurrentState(), Robbery::State::kResult);
    EXPECT_TRUE(game->HandedOver());
    EXPECT_TRUE(game->Robbers().empty());
}

}  // namespace
}  // namespace robbery_test
