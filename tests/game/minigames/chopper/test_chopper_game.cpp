// The chopper game over the generated Seattle: the intro's states in order,
// the play's collisions, the wreck and the result, the HUD, the faults a
// failed set-up and the mouse's wrap left behind, and the launch from the
// UFO's popup to the payment.

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "engine/world/clump.h"
#include "engine/world/world_membership.h"
#include "framework/app/main_framework.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_bounds.h"
#include "framework/scene/scene_names.h"
#include "framework/scene/scene_xforms.h"
#include "framework/ui/ui_application.h"
#include "game/model/event_payments.h"
#include "game/shop/shop_process.h"
#include "game/shop/shop_ufo.h"
#include "tests/game/minigames/chopper/chopper_game_fixture.h"
#include "tests/support/engine_call_log.h"
#include "tests/support/heli_flight_test_seam.h"
#include "tests/support/model/shop_situations.h"
#include "tests/support/vector_expect.h"
#include "tools/mkdata/chopper_data.h"
#include "tools/mkdata/city_layout.h"

namespace chopper_game_test {
namespace {

using dinput_test::KeyEvent;
using dinput_test::MotionEvent;
using test::ExpectNear;

constexpr const char* kLookAt = "locator_UFOLookat";
constexpr const char* kClick = "Druvo/Button Events/Radial Menu/Click";
constexpr const char* kMusic = "Music/Druvo/Mini Games/Chopper";
constexpr int kLeftButton = 1;

// Normalises into a separate vector, so the argument is left as it was.
RwVec3 Unit(const RwVec3& v) {
    RwVec3 unit{};
    RwVec3_Normalise(&unit, &v);
    return unit;
}

// Returns a copy of the world matrix, so a pose taken before a frame can still be used after the
// helicopter has moved.
RwXformMatrix HeliPose(ChopperGame& game) {
    return *RwXform_GetWorldMatrix(game.Heli().clump->xform);
}

// The UFO put at a place for this frame (its flight moves it on after the
// collisions).
void PutUfo(TargetUfo& ufo, const RwVec3& at) {
    // The position is written straight into the modelling matrix, so the frame must be marked
    // dirty or its world matrix would keep the old place.
    ufo.clump->xform->modelling.pos = at;
    RwXform_MarkDirty(ufo.clump->xform);
}

// ---------------------------------------------------------------- intro

TEST_F(ChopperGameTest, TheIntroRunsItsStatesInOrder) {
    ASSERT_TRUE(host->Launch(MiniGameHost::kChopper, nullptr));
    ChopperGame* game = Game();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->Box().buttonSet, 1);
    // Kept from before the intro, which sets a far clip of its own and has to put this one back
    // when it ends.
    const float farClip = city->Camera()->farClip;
    const RwXformMatrix before = CameraPose();
    // With the box unanswered, frames may pass but neither the intro nor the camera may start.
    Frame();
    Frame();
    EXPECT_EQ(game->CurrentPlayState(), ChopperGame::PlayState::kAwaitIntroBox);
    EXPECT_EQ(game->CurrentIntroState(), ChopperGame::IntroState::kNotStarted);
    ExpectNear(CameraPose().pos, before.pos, 0.001f);

    // Answering the box changes nothing by itself here; the next frame moves the game into the
    // intro.
    game->Box().OnTick(0);
    Frame();
    EXPECT_EQ(game->CurrentPlayState(), ChopperGame::PlayState::kInIntro);
    EXPECT_EQ(game->CurrentIntroState(), ChopperGame::IntroState::kStartIntro);
    const RwXformMatrix observer = CameraPose();
    // At the observer, looking at the look-at point.
    ExpectNear(observer.pos, mkdata::city::kUfoObserver, 0.01f);
    ExpectNear(observer.at, Unit(RwVec3_Sub(mkdata::city::kUfoLookat, mkdata::city::kUfoObserver)),
               0.001f);

    Frame();
    EXPECT_EQ(game->CurrentIntroState(), ChopperGame::IntroState::kTurnToOrigin);
    EXPECT_FLOAT_EQ(city->Camera()->farClip, ChopperGame::kIntroFarClip);
    EXPECT_EQ(game->Fleet().size(), size_t(kFleetSize));
    // The timer has been read once by now and once more by the end of the intro, so a count of
    // reads shows a state that runs its entry work twice.
    EXPECT_EQ(timer.reads, 1);
    EXPECT_FALSE(app->cursorVisible);

    // Every state entered, with the game's clock then.
    std::vector<int32_t> order;
    // Runs parallel to order: the entry at an index is the clock when the state at that index was
    // entered.
    std::vector<float> entered;
    const float start = game->Clock();
    // The limit of 400 frames keeps an intro that gets stuck from hanging the test; the list of
    // states then fails to match.
    for (int frame = 0; frame < 400 && game->CurrentIntroState() != ChopperGame::IntroState::kHowTo;
         ++frame) {
        const ChopperGame::IntroState was = game->CurrentIntroState();
        // Compared with the state before the frame runs, because the frame itself may do the
        // loading and move on.
        EXPECT_EQ(game->Loaded(), was > ChopperGame::IntroState::kHowToSetUp) << int(was);
        Frame();
        if (game->CurrentIntroState() == was) continue;
        order.push_back(int32_t(game->CurrentIntroState()));
        entered.push_back(game->Clock());
        if (game->CurrentIntroState() == ChopperGame::IntroState::kZoomIn) {
            EXPECT_FLOAT_EQ(game->Zoom(), 1.0f);
        }
        // Only the fifth state entered is looked at, so the zoom is checked once and not again on
        // the later hops.
        if (game->CurrentIntroState() == ChopperGame::IntroState::kHopTurn && order.size() == 5) {
            EXPECT_FLOAT_EQ(game->Zoom(), ChopperGame::kLowestZoom);
            // The view window holds the tangent of half the view angle. 0.43633232 radians is 25
            // degrees, and 0.6 of that is 15 degrees, whose tangent is about 0.268.
            EXPECT_NEAR(city->Camera()->viewWindow.x, std::tan(0.6f * 0.43633232f), 0.0001f);
        }
    }
    // The states are compared as numbers, so renumbering the enum breaks this list. After 4, 5, 6
    // the run 9, 10, 8 comes four times, and a fifth 9 goes straight on to 11. State 9 is thus
    // entered five times, which agrees with the five hops checked below.
    const std::vector<int32_t> expected = {4,  5, 6, 9,  10, 8, 9,  10, 8, 9,
                                           10, 8, 9, 10, 8,  9, 11, 12, 13};
    // Must stop the test on a mismatch: entered has as many entries as order, and the checks below
    // index it up to 17.
    ASSERT_EQ(order, expected);
    EXPECT_NEAR(entered[0] - start, 4.0f, 0.15f) << "the turn to the origin";
    // Two stages of 0.8 s and 0.4 s are added here. Each can end only on a frame, so the tolerance
    // is wider than for a single stage.
    EXPECT_NEAR(entered[1] - entered[0], 0.8f + 0.4f, 0.25f) << "part way back and the pause";
    EXPECT_NEAR(entered[17] - entered[16], 2.0f, 0.15f) << "the fade";
    EXPECT_EQ(game->Hops(), 5);
    // The camera's far clip, the fleet and the cursor are all back to how play needs them before
    // the instructions are closed.
    EXPECT_FLOAT_EQ(city->Camera()->farClip, farClip);
    EXPECT_TRUE(game->Fleet().empty());
    EXPECT_EQ(timer.reads, 2);
    EXPECT_TRUE(app->cursorVisible);
    ASSERT_NE(music.Track(kMusic), nullptr);
    EXPECT_TRUE(music.Track(kMusic)->looping);

    // A UFO dead ahead: a click would fire at it, but the panel takes it.
    const RwXformMatrix heli = HeliPose(*game);
    PutUfo(*game->Targets()[0], RwVec3_Add(heli.pos, RwVec3_Scale(heli.at, 30.0f)));
    EXPECT_FALSE(host->Game()->OnMouse(input.GetMouse(), 0, 0, 0, kLeftButton, 0));
    EXPECT_TRUE(game->Missiles().Records().empty());
    EXPECT_EQ(game->CurrentIntroState(), ChopperGame::IntroState::kHowTo);

    // Closing the panel takes effect in the next frame, which enters play and hides the cursor.
    game->CloseInstructions(0);
    Frame();
    EXPECT_EQ(game->CurrentIntroState(), ChopperGame::IntroState::kPlaying);
    EXPECT_EQ(game->CurrentPlayState(), ChopperGame::PlayState::kFlying);
    EXPECT_FALSE(app->cursorVisible);
    // Placed again because the frame just run has moved the UFO on. The click is the same as the
    // one refused above, so only the change of state can explain the missile.
    PutUfo(*game->Targets()[0], RwVec3_Add(heli.pos, RwVec3_Scale(heli.at, 30.0f)));
    EXPECT_TRUE(game->OnMouse(input.GetMouse(), 0, 0, 0, kLeftButton, 0));
    EXPECT_EQ(game->Missiles().Records().size(), 1u);
}

TEST_F(ChopperGameTest, AMissingLocatorLeavesTheCameraWhereItIs) {
    RwXform* lookAt = city->File()->FindLocator(kLookAt);
    ASSERT_NE(lookAt, nullptr);
    // The locator is renamed rather than removed, so that the search by name fails while the city
    // stays whole. The name is put back before the checks, so a failed check can't leave it
    // changed.
    SetXformName(lookAt, "locator_elsewhere");
    const RwXformMatrix before = CameraPose();
    Launch();
    Frame();
    SetXformName(lookAt, kLookAt);
    ExpectNear(CameraPose().pos, before.pos, 0.001f);
    ExpectNear(CameraPose().at, before.at, 0.001f);
    // The missing locator costs only the camera's move: the intro still starts.
    EXPECT_EQ(Game()->CurrentIntroState(), ChopperGame::IntroState::kStartIntro);
}

// ---------------------------------------------------------------- result

TEST_F(ChopperGameTest, TheResultCountsTheUfosGoneAndPaysTheBubbles) {
    struct Case {
        const char* what;
        // UFOs taken off the target list count as destroyed. One that is breaking stays on the
        // list and isn't counted, so two gone and one breaking is still a loss with two.
        int gone;
        int breaking;
        int bubbles;
        std::u16string text;
        // Counted in hundredths of the dollars shown: the 50 of the last row pays 5000. At 50 a
        // bubble, the winning row's 2100 is 100 for its two bubbles and 2000 on top.
        int64_t paid;
    };
    const Case cases[] = {
        {"nothing", 0, 0, 0, Unicode::GetText(ChopperGame::kTextChopperLost, 0, 0), 0},
        {"three and two bubbles", 3, 0, 2,
         Unicode::GetText(ChopperGame::kTextChopperWon, 3, 20, 2100), 210000},
        {"one still breaking up", 2, 1, 1, Unicode::GetText(ChopperGame::kTextChopperLost, 2, 50),
         5000},
    };
    for (const Case& c : cases) {
        // Each row needs a new game, since the host drops the last one when its result box is
        // answered.
        ChopperGame* game = Play();
        ASSERT_NE(game, nullptr) << c.what;
        // The list must hold at least this many targets. The breaking ones are then taken from the
        // front of what is left.
        game->Targets().erase(game->Targets().begin(), game->Targets().begin() + c.gone);
        for (int i = 0; i < c.breaking; ++i)
            ASSERT_TRUE(game->Targets()[size_t(i)]->Break(game->UfoFile()->FindClump("ufodead"),
                                                          city->World()))
                << c.what;
        ChopperGameTestSeam::EndWithCash(*game, ChopperGame::kBubbleDollars * c.bubbles);
        // The first frame enters the result state and the second puts up the box.
        Frame();
        EXPECT_EQ(game->CurrentPlayState(), ChopperGame::PlayState::kResult) << c.what;
        Frame();
        EXPECT_TRUE(BoxShows(c.text)) << c.what;
        EXPECT_TRUE(app->cursorVisible) << c.what;
        // Read while the box is still open, because the payment is made only once the box has been
        // answered.
        const int64_t cash = company().GetCash();
        game->Box().OnTick(0);
        Frame();
        EXPECT_EQ(company().GetCash() - cash, c.paid) << c.what;
        EXPECT_EQ(host->Game(), nullptr) << c.what;
        EXPECT_EQ(app->screens->GetMode(), GameMode::Shop) << c.what;
    }
}

TEST_F(ChopperGameTest, TheTimerShowsTheSecondsLeftRoundedUp) {
    ChopperGame* game = Play();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->SecondsShown(), 60);
    // A whole second stays as it is, so 1.0 shows 1 and not 2, while 0.01 still shows 1: the
    // display doesn't reach 0 while time is left.
    const std::pair<float, int32_t> cases[] = {{37.2f, 38}, {1.0f, 1}, {0.95f, 1}, {0.01f, 1}};
    for (const auto& [left, shown] : cases) {
        ChopperGameTestSeam::LeaveSeconds(*game, left);
        EXPECT_EQ(game->SecondsShown(), shown) << left;
    }
}

// ---------------------------------------------------------------- collisions

TEST_F(ChopperGameTest, FlyingThroughABubbleBanksItWithoutDamage) {
    ChopperGame* game = Play();
    ASSERT_NE(game, nullptr);
    RwXformMatrix at = HeliPose(*game);
    // This first bubble serves only to measure the sphere. It is cleared before the one to be
    // flown through is spawned.
    game->SpawnCashBubble(at);
    ASSERT_EQ(game->Bubbles().size(), 1u);
    RwSphere sphere{};
    ASSERT_TRUE(GetClumpWorldSphere(game->Bubbles()[0]->clump, &sphere));
    ChopperGameTestSeam::ClearTheBubbles(*game);
    // Its skin just ahead of the helicopter's sphere.
    at.pos = RwVec3_Add(at.pos, RwVec3_Scale(at.at, sphere.radius + game->Heli().sphere.radius));
    // The centres stand the two radii apart, so the spheres just touch and the first move forward
    // brings them together.
    game->SpawnCashBubble(at);
    // The key must be held while the frames run: without it the forward speed eases back towards
    // zero, and the last check couldn't tell that from being slowed by the bubble.
    Deliver({KeyEvent(SDL_SCANCODE_W, true)});
    HeliFlightTestSeam::MovingAlong(game->Flight(), 2, 1.0f);
    // Stops as soon as the bubble is gone; after 20 frames without contact the check below fails
    // instead of the test looping on.
    for (int frame = 0; frame < 20 && !game->Bubbles().empty(); ++frame) Frame();
    EXPECT_TRUE(game->Bubbles().empty());
    EXPECT_EQ(game->CashCollected(), ChopperGame::kBubbleDollars);
    // Exactly one click, so one bubble is banked once even if the helicopter stays inside it for
    // several frames.
    EXPECT_EQ(std::count(sound.played.begin(), sound.played.end(), kClick), 1);
    EXPECT_FLOAT_EQ(game->Health(), 1.0f);
    EXPECT_FLOAT_EQ(game->Flight().VelocityAlong(2), 1.0f) << "not slowed";
}

// Full speed is |(1, 1, 1)|: a third of it each crash, so the second one
// destroys the helicopter, once; the result follows a second later.
TEST_F(ChopperGameTest, TwoFullSpeedCrashesDestroyTheHelicopterOnce) {
    ChopperGame* game = Play();
    ASSERT_NE(game, nullptr);
    // A and W hold the sideways and forward velocities at plus one, so a frame's input doesn't
    // wear down the speed set for the crash.
    Deliver({KeyEvent(SDL_SCANCODE_A, true), KeyEvent(SDL_SCANCODE_W, true)});
    // Sets full speed on all three axes and puts the UFO one step of that velocity ahead of where
    // the helicopter is now, so the next frame's move runs into it.
    const auto crash = [&] {
        HeliFlightTestSeam::MovingAt(game->Flight(), RwVec3{1.0f, 1.0f, 1.0f});
        const RwXformMatrix m = HeliPose(*game);
        PutUfo(*game->Targets()[0], RwVec3_Add(m.pos, game->Flight().WorldVelocity()));
        Frame();
    };
    crash();
    // The damage is the speed divided by three: 1.732 / 3 is about 0.577. The first crash leaves
    // 0.423. The second would take that to about -0.155, so health is held at zero.
    const float full = std::sqrt(3.0f) / 3.0f;
    EXPECT_NEAR(game->Health(), 1.0f - full, 0.0001f);
    EXPECT_EQ(game->DeathCount(), 0);
    EXPECT_TRUE(game->Wreck().empty());
    crash();
    EXPECT_FLOAT_EQ(game->Health(), 0.0f);
    EXPECT_EQ(game->DeathCount(), 1);
    ASSERT_EQ(game->Wreck().size(), std::size(kMkdataHeliWreckPieces) - 1);
    // Kept to compare by identity: a third crash may count another death, but must not swap the
    // model or add pieces again.
    const RpClump* wreck = game->Heli().clump;
    const RwXformMatrix camera = CameraPose();
    const float timeLeft = game->TimeLeft();

    crash();
    EXPECT_EQ(game->DeathCount(), 2);
    EXPECT_EQ(game->Heli().clump, wreck) << "exploded once";
    EXPECT_EQ(game->Wreck().size(), std::size(kMkdataHeliWreckPieces) - 1);
    // No input and no chase camera once it is destroyed.
    game->Flight().Stop();
    // A and W are still held down here. The velocity staying at zero after Stop therefore shows
    // that the keys are no longer read.
    int frames = 0;
    while (game->CurrentPlayState() == ChopperGame::PlayState::kFlying && frames < 30) {
        Frame();
        ++frames;
        EXPECT_FLOAT_EQ(game->Flight().VelocityAlong(2), 0.0f);
        ExpectNear(CameraPose().pos, camera.pos, 0.0001f);
    }
    EXPECT_EQ(game->CurrentPlayState(), ChopperGame::PlayState::kResult);
    // A second after the explosion, two frames of which ran above.
    EXPECT_NEAR(0.1f * float(frames + 2), 1.0f, 0.15f);
    // The clock may run on through the second or so of wreckage, but the explosion must not use up
    // the remaining time.
    EXPECT_GT(game->TimeLeft(), timeLeft - 1.5f);
    Frame();
    EXPECT_TRUE(BoxShows(Unicode::GetText(ChopperGame::kTextChopperLost, 0, 0)));
}

// ---------------------------------------------------------------- HUD

// The bounding box and colour of one 2D draw.
struct Drawn {
    float left, top, right, bottom;
    uint32_t colour;
};

// Reduces each logged draw to its bounding box and the colour of its first vertex, in drawing
// order, so the HUD's parts can be found by index. A draw without vertices keeps the inverted box
// and colour 0.
std::vector<Drawn> DrawnQuads(const test::EngineCallLog& log) {
    std::vector<Drawn> drawn;
    for (const test::EngineCall* call : log.Draws()) {
        Drawn d{1e9f, 1e9f, -1e9f, -1e9f, 0};
        for (const RwDxIm2DVertex& v : call->vertices) {
            d.left = std::min(d.left, v.x);
            d.top = std::min(d.top, v.y);
            d.right = std::max(d.right, v.x);
            d.bottom = std::max(d.bottom, v.y);
        }
        if (!call->vertices.empty()) d.colour = call->vertices[0].colour;
        drawn.push_back(d);
    }
    return drawn;
}

void ExpectBox(const Drawn& d, float x, float y, float w, float h, const char* what) {
    EXPECT_NEAR(d.left, x, 0.5f) << what;
    EXPECT_NEAR(d.top, y, 0.5f) << what;
    EXPECT_NEAR(d.right, x + w, 0.5f) << what;
    EXPECT_NEAR(d.bottom, y + h, 0.5f) << what;
}

TEST_F(ChopperGameTest, TheHudShowsTheRadarItsDotsTheTimeAndTheHealth) {
    ChopperGame* game = Play();
    ASSERT_NE(game, nullptr);
    const float h = float(Ui_ScreenHeight());
    // Nose up: only the flattened axes place the dots.
    const RwVec3 eye{0.0f, 10.0f, 0.0f};
    // The line of sight is (0, 6, 8), of length 10, so the forward axis is (0, 0.6, 0.8).
    // Flattening drops the 0.6 and leaves 0.8 of any distance ahead.
    const RwVec3 ahead{0.0f, 16.0f, 8.0f};
    RwXformMatrix radar{};
    BuildLookAtMatrix(&radar, &eye, &ahead, nullptr);
    ChopperGameTestSeam::PlaceTheRadar(*game, radar);
    // The sign of the right axis decides on which side of the centre the third dot falls, so it is
    // read from the matrix rather than assumed.
    const float side = game->RadarMatrix().right.x;
    // Exactly three targets put the dots at draws 2 to 4, after the radar and its sweep.
    game->Targets().resize(3);
    PutUfo(*game->Targets()[0], {0.0f, 10.0f, 100.0f});   // 100 ahead: 80 flattened
    PutUfo(*game->Targets()[1], {0.0f, 40.0f, 1000.0f});  // far ahead: clamped to 300
    PutUfo(*game->Targets()[2], {50.0f, 10.0f, 0.0f});    // beside
    ChopperGameTestSeam::TurnTheSweep(*game, -90.0f);
    ChopperGameTestSeam::LeaveSeconds(*game, 37.2f);

    struct Case {
        float health;
        uint32_t fill;  // the bar's ARGB
        // The full bar is 196 high, the 200 of its background less 2 at each end. A health of 0.5
        // gives 98, 0.25 gives 49 and 0.75 gives 147.
        float height;
    };
    for (const Case& c : {Case{0.5f, 0x80FFFF00u, 98.0f}, Case{0.25f, 0x80FF0000u, 49.0f},
                          Case{0.75f, 0x8000FF00u, 147.0f}}) {
        ChopperGameTestSeam::LeaveHealth(*game, c.health);
        // A new log for each health value, made before the drawing starts, so the indexes below
        // count this pass alone.
        test::EngineCallLog log;
        ASSERT_TRUE(RwCamera_BeginUpdate(city->Camera()));
        game->DrawHud(city->Camera());
        RwCamera_EndUpdate(city->Camera());
        const std::vector<Drawn> drawn = DrawnQuads(log);
        // Radar, sweep, three dots and the bar's two parts make seven. The text adds more between
        // the dots and the bar.
        ASSERT_GE(drawn.size(), 7u);
        // The 256 square begins at x 2 and y h - 258, which puts its centre at 130 and h - 130.
        // The sweep's corner below lies on that point.
        ExpectBox(drawn[0], 2.0f, h - 258.0f, 256.0f, 256.0f, "radar");
        // Turned a quarter back about its corner on the radar's centre.
        ExpectBox(drawn[1], 130.0f, h - 130.0f - 114.0f, 68.0f, 114.0f, "sweep");
        EXPECT_EQ(drawn[1].colour >> 24, 128u);
        // The radar draws 0.36 pixels to a unit and cuts off the fraction: 80 gives 28.8, drawn as
        // 28, and the clamped 300 gives 108. The height of the second UFO plays no part.
        ExpectBox(drawn[2], 128.0f, h - 132.0f - 28.0f, 5.0f, 5.0f, "ahead");
        ExpectBox(drawn[3], 128.0f, h - 132.0f - 108.0f, 5.0f, 5.0f, "far ahead");
        ExpectBox(drawn[4], 128.0f + std::trunc(-50.0f * side * 0.36f), h - 132.0f, 5.0f, 5.0f,
                  "beside");
        EXPECT_EQ(drawn[2].colour >> 24, 128u);
        // The number of draws the text takes isn't fixed here, so the shadow and the digits are
        // looked for by colour instead of by index.
        const bool shadow = std::any_of(drawn.begin(), drawn.end(),
                                        [](const Drawn& d) { return d.colour == 0xC8000000u; });
        const bool green = std::any_of(drawn.begin(), drawn.end(),
                                       [](const Drawn& d) { return d.colour == 0xFF00FF00u; });
        EXPECT_TRUE(shadow && green) << "the time, shadowed";
        // The health bar is drawn last, background before fill, so it is counted from the end
        // whatever the text needed.
        const Drawn& back = drawn[drawn.size() - 2];
        const Drawn& fill = drawn.back();
        ExpectBox(back, 110.0f, h - 468.0f, 40.0f, 200.0f, "bar");
        EXPECT_EQ(back.colour, 0x80000000u);
        ExpectBox(fill, 112.0f, h - 270.0f - c.height, 36.0f, c.height, "fill");
        EXPECT_EQ(fill.colour, c.fill) << c.health;
    }
    // The sweep turns 180 degrees a second.
    Frame();
    // A frame is a tenth of a second, so 180 degrees a second moves the sweep by 18, from -90 to
    // -108.
    EXPECT_NEAR(game->SweepAngle(), -90.0f - 18.0f, 0.001f);
}

// ---------------------------------------------------------------- faults

// Without what play needs the game ends at once, through no result and
// with nothing paid.
TEST_F(ChopperGameTest, ASetUpThatFailsEndsTheGameAtOncePayingNothing) {
    struct Case {
        const char* file;
        const char* clump;  // taken out of the loaded file
    };
    const Case cases[] = {
        {"MiniGames/Models/obj_mini_heli.rws", "obj_mini_helidead"},
        {"MiniGames/Models/obj_mini_ufo.rws", "ufodead"},
        {"MiniGames/Models/obj_mini_heli.rws", "obj_mini_missile"},
    };
    for (const Case& c : cases) {
        // The file is loaded and held before the game starts, so that the game's own load finds
        // this copy, with the clump already taken out.
        RWSfile* held = RWSfile::Load(c.file, 0);
        ASSERT_NE(held, nullptr) << c.clump;
        held->DestroyClump(held->FindClump(c.clump));
        const int64_t cash = company().GetCash();
        ChopperGame* game = Launch();
        ASSERT_NE(game, nullptr) << c.clump;
        Frame();
        // The set-up fails in the frame after the intro is skipped, and that same frame must end
        // the game.
        ChopperGameTestSeam::SkipTheIntro(*game);
        Frame();
        EXPECT_EQ(host->Game(), nullptr) << c.clump;
        // An empty queue shows that the game ended without passing through the result state, which
        // would have put up a box.
        EXPECT_EQ(queue->First(), nullptr) << c.clump << ": no result box";
        EXPECT_EQ(company().GetCash(), cash) << c.clump;
        EXPECT_EQ(app->screens->GetMode(), GameMode::Shop) << c.clump;
        // Held until the game has ended, so the altered copy stays loaded for the whole of the
        // row.
        held->Release();
    }
}

TEST_F(ChopperGameTest, AfterTheGameTheMouseClampsAgain) {
    MouseDevice* mouse = input.GetMouse();
    ASSERT_NE(Play(), nullptr);
    host->End();
    // 1000 plus a move of 100 is 1100, past the edge at 1024. A mouse still set to wrap would come
    // out somewhere other than 1024.
    mouse->SetX(1000);
    Deliver({MotionEvent(100, 0)});
    input.Update(kDt);
    EXPECT_EQ(mouse->GetX(), 1024) << "clamped, not wrapped";
}

// ---------------------------------------------------------------- launch

TEST_F(ChopperGameTest, TheUfosChopperChoicePaysForAGameThatPaysBack) {
    ASSERT_TRUE(ShopScene::PrepareCustomerModels());
    ShopView* view = MakeView(0, 1, true);
    ASSERT_NE(view, nullptr);
    app->screens->AddChild(view);
    // The price and 100 more, so that exactly 100 is left once the choice has been paid for.
    model_kit::ReachCash(company(), PriceOf(EventCharge::UfoChopper) + 100);
    ASSERT_TRUE(view->SendUfoAwayWithChopper());
    EXPECT_EQ(company().GetCash(), 100);
    // The shop must know which host is running the game, and it has to be the one this test
    // drives.
    EXPECT_EQ(GetShopProcess().runningHost, host);
    ChopperGame* game = Game();
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(BoxShows(Unicode::GetText(MiniGameScreen::kChopperIntroText)));

    game->Box().OnTick(0);
    Frame();
    ChopperGameTestSeam::SkipTheIntro(*game);
    Frame();
    game->CloseInstructions(0);
    Frame();
    ASSERT_EQ(game->CurrentPlayState(), ChopperGame::PlayState::kFlying);
    // A bubble is left floating when the game ends. The sum shown is still that of one bubble, the
    // one set by EndWithCash.
    game->SpawnCashBubble(HeliPose(*game));
    ChopperGameTestSeam::EndWithCash(*game, ChopperGame::kBubbleDollars);
    Frame();
    Frame();
    ASSERT_TRUE(
        BoxShows(Unicode::GetText(ChopperGame::kTextChopperLost, 0, ChopperGame::kBubbleDollars)));
    game->Box().OnTick(0);
    Frame();
    // The 100 left after paying, plus the dollars collected times a hundred: one bubble of 50
    // makes 5100.
    EXPECT_EQ(company().GetCash(), 100 + ChopperGame::kBubbleDollars * 100);
    EXPECT_EQ(host->Game(), nullptr);
    EXPECT_EQ(app->screens->GetMode(), GameMode::Shop);
}

}  // namespace
}  // namespace chopper_game_test
