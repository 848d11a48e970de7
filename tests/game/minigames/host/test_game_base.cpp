// What every game shares: the fade, the letterbox, the how-to panel, the
// shop's customers handed over and deleted, the camera placement's doors
// and the rounding.

#include "tests/game/minigames/host/host_fixture.h"
#include "tests/support/shop_scene_test_seam.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/d3d9/im2d.h"
#include "framework/app/main_framework.h"
#include "framework/app/video_subsystem.h"
#include "framework/scene/layer_manager.h"
#include "framework/ui/nine_panel.h"
#include "framework/ui/text_button.h"
#include "game/minigames/mini_game_random.h"
#include "game/shop/patron.h"
#include "tests/support/engine_call_log.h"

namespace host_test {
namespace {

// The base alone, drawing nothing of its own.
class BareGame : public MiniGameFrame {
public:
    bool Update(float) override { return true; }
    bool Render() override { return true; }
    bool IsFinished() override { return false; }
};

// The game is built with the fixture, before SetUp runs, so its constructor has neither the layer
// manager nor a camera to lean on. The tests call the base's methods straight on it and no host
// drives it.
class GameBaseTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_TRUE(LayerManager::Init());
        camera = view->Cameras().Current();
        ASSERT_NE(camera, nullptr);
    }
    void TearDown() override {
        // The game goes first, while the layers and the shop view still stand. Left to the
        // member's own destructor it would outlive both.
        game.reset();
        LayerManager::Shutdown();
        HostTest::TearDown();
    }
    // The quads a draw call sends, as (top, bottom, alpha) of each.
    struct Quad {
        float top, bottom;
        uint32_t alpha;
    };
    // Runs the draw inside a camera update with the log already listening, then turns each logged
    // draw call into one Quad. If the update cannot begin, the draw is not run at all.
    template <class Draw>
    std::vector<Quad> Quads(Draw draw) {
        test::EngineCallLog log;
        if (RwCamera_BeginUpdate(camera)) {
            draw();
            RwCamera_EndUpdate(camera);
        }
        std::vector<Quad> quads;
        for (const test::EngineCall* call : log.Draws()) {
            // The start values lie far outside the screen, so the first vertex replaces both. A
            // call without vertices keeps them and gets alpha 0.
            float top = 1e9f, bottom = -1e9f;
            for (const RwDxIm2DVertex& v : call->vertices) {
                top = std::min(top, v.y);
                bottom = std::max(bottom, v.y);
            }
            // Alpha is the top byte of the first vertex's colour, so 0x80000000 gives 128. The
            // other vertices' colours are not looked at.
            quads.push_back(
                {top, bottom, call->vertices.empty() ? 0u : call->vertices[0].colour >> 24});
        }
        return quads;
    }

    std::unique_ptr<BareGame> game = std::make_unique<BareGame>();
    RwCamera* camera = nullptr;
};

TEST_F(GameBaseTest, RoundingTakesHalvesToEven) {
    // The ties tell this rule from adding a half and cutting off, which would turn 0.5 into 1 and
    // 2.5 into 3. The last two values are no ties and go to the nearest whole number.
    const std::pair<float, int> cases[] = {{0.5f, 0},   {1.5f, 2},     {2.5f, 2},     {-0.5f, 0},
                                           {-1.5f, -2}, {127.5f, 128}, {128.4f, 128}, {2.6f, 3}};
    for (const auto& [value, rounded] : cases) EXPECT_EQ(RoundToInt(value), rounded) << value;
}

TEST_F(GameBaseTest, TheFadeReachesBlackOnTimeAndNeverLightens) {
    // Without a camera the fade reports that it is not black yet.
    EXPECT_FALSE(game->FadeOut(nullptr, 10.0f));
    struct Step {
        // Seconds of one frame. The steps add up on the same game, so their order matters: 5, then
        // 9, then 10 seconds of a ten-second fade. Nine seconds make 229.5, which rounds to the
        // even 230; the 3 seconds after the end must not pass 255, and an empty frame must still
        // answer black.
        float frame;
        uint32_t alpha;
        bool black;
    };
    // 25.5 a second: 127.5 rounds to 128 after five.
    const Step steps[] = {{5.0f, 128, false},
                          {4.0f, 230, false},
                          {1.0f, 255, true},
                          {3.0f, 255, true},
                          {0.0f, 255, true}};
    for (const Step& s : steps) {
        GetApplication()->frameTime = s.frame;
        bool black = false;
        // Quads hands back the quads alone, so the fade's own answer comes out through the
        // captured flag.
        const std::vector<Quad> quads = Quads([&] { black = game->FadeOut(camera, 10.0f); });
        EXPECT_EQ(black, s.black) << s.frame;
        // One quad is due on each step, also after black is reached, or the picture would show
        // again.
        ASSERT_EQ(quads.size(), 1u) << s.frame;
        EXPECT_EQ(quads[0].alpha, s.alpha) << s.frame;
    }
}

TEST_F(GameBaseTest, TheBarsGrowOverTwoSeconds) {
    // 1024 x 768: a picture 551.38 high leaves bars of 108.31.
    const float bar = (768.0f - 1024.0f * MiniGameFrame::kBarAspect) / 2.0f;
    // Elapsed seconds and the bar height they give. Growth is linear: one second gives half of
    // 108.31, about 54.16, and from two seconds on the height stays.
    const std::pair<float, float> cases[] = {
        {0.0f, 0.0f}, {1.0f, bar / 2.0f}, {2.0f, bar}, {5.0f, bar}};
    // DrawLetterbox takes the time the bars started, not the time gone by. With the clock held at
    // 100, a start of 95 means five seconds.
    GetApplication()->totalTime = 100.0f;
    for (const auto& [elapsed, height] : cases) {
        const std::vector<Quad> quads =
            Quads([&] { game->DrawLetterbox(camera, 100.0f - elapsed); });
        // Both bars are sent even at height 0, the upper one first.
        ASSERT_EQ(quads.size(), 2u) << elapsed;
        EXPECT_NEAR(quads[0].top, 0.0f, 0.01f) << elapsed;
        EXPECT_NEAR(quads[0].bottom, height, 0.01f) << elapsed;
        EXPECT_NEAR(quads[1].top, 768.0f - height, 0.01f) << elapsed;
        EXPECT_NEAR(quads[1].bottom, 768.0f, 0.01f) << elapsed;
        // The bars are opaque from the start: they grow and do not fade in.
        EXPECT_EQ(quads[0].alpha, 255u) << elapsed;
    }
    EXPECT_TRUE(Quads([&] { game->DrawLetterbox(nullptr, 0.0f); }).empty());
}

TEST_F(GameBaseTest, TheHowToPanelIsCentredAndContinueClosesIt) {
    game->InitInstructionsScreen("MiniGames/Textures/tex_mini_ratSiegeHowTo", camera);
    ASSERT_NE(game->HowTo(), nullptr);
    ASSERT_NE(game->ContinueButton(), nullptr);
    // On the 1024 x 768 screen the 512-pixel panel lands at 256, 128.
    EXPECT_EQ(game->HowTo()->x, (1024 - 512) / 2);
    EXPECT_EQ(game->HowTo()->y, (768 - 512) / 2);
    EXPECT_EQ(game->ContinueButton()->parent, game->HowTo());
    EXPECT_EQ(game->ContinueButton()->visible, 0);
    EXPECT_NE(game->PanelFont(), 0);
    EXPECT_EQ(music.opened,
              (std::vector<std::string>{"Music/Druvo/Stings/Mini Game Notification"}));

    // A hidden button takes no click.
    const int bx = game->HowTo()->x + 237 + 90;
    // The panel's corner, the button's offset of 237, 456 inside it, and a little more to fall
    // within the button: 583, 601 on the screen.
    const int by = game->HowTo()->y + 456 + 17;
    game->HowTo()->HandleMouse(0, 0, 0, 1, 0, bx, by);
    ASSERT_NE(game->HowTo(), nullptr);

    // An odd size, so the halves are cut to whole pixels: 144 and 44. The video is resized before
    // the host is told, and the panel is centred last, from the new size.
    ASSERT_TRUE(GetApplication()->video->Resize(801, 601));
    EXPECT_TRUE(host->OnResize(801, 601));
    game->CentreInstructions();
    EXPECT_EQ(game->HowTo()->x, (801 - 512) / 2);
    EXPECT_EQ(game->HowTo()->y, (601 - 512) / 2);
    // The button's place is relative to the panel, so moving the panel leaves it at 237.
    EXPECT_EQ(game->ContinueButton()->x, 237);

    game->ContinueButton()->SetVisible(true);
    // The same spot on the button, worked out again from the moved panel. The click frees the
    // panel, so both accessors must answer null after it.
    game->HowTo()->HandleMouse(0, 0, 0, 1, 0, game->HowTo()->x + 237 + 90,
                               game->HowTo()->y + 456 + 17);
    EXPECT_EQ(game->HowTo(), nullptr);
    EXPECT_EQ(game->ContinueButton(), nullptr);
    EXPECT_TRUE(game->CentreInstructions());
}

// Its words are in the picture: without it the program stops, naming the
// file in the box the title's pages stop with.
TEST_F(GameBaseTest, AHowToPictureThatCannotBeReadStopsTheProgramNamingIt) {
    // The file is hidden with its extension, while the message quotes the path as the caller gave
    // it, without one.
    HideData("MiniGames/Textures/tex_mini_ratSiegeHowTo.png");
    GetApplication()->failure.clear();
    game->InitInstructionsScreen("MiniGames/Textures/tex_mini_ratSiegeHowTo", camera);
    EXPECT_EQ(GetApplication()->failure,
              "Cannot read the mini-game's how-to picture "
              "\"MiniGames/Textures/tex_mini_ratSiegeHowTo\".");
}

TEST_F(GameBaseTest, TheShopsCustomersBecomeTheGamesAndGoWithIt) {
    Zinnet* girl = PostGirl(0, 0);
    ASSERT_NE(girl, nullptr);
    Patron* customer = nullptr;
    // The customer is made through the view, so it starts in the view's list and in the shop's
    // world.
    ASSERT_TRUE(view->RequestCustomer(0, view->Grids().Points().at(0).get(), &customer, nullptr));
    ASSERT_NE(customer, nullptr);
    ASSERT_EQ(customer->GetWorld(), view->World());
    game->SetScene(view);
    game->SetParticipant(girl);
    game->ResetParticipantAndShop();
    EXPECT_TRUE(view->Customers().All().empty());
    ASSERT_EQ(game->Actors().size(), 1u);
    // The pointers are compared: the same customer has changed owner, not been copied. From here
    // the game deletes it.
    EXPECT_EQ(game->Actors()[0].get(), customer);
    EXPECT_EQ(girl->State(), WorkerState::IdleAtPost);

    // The customer is deleted here, so its pointer must not be read below this line.
    EXPECT_TRUE(game->CleanUp());
    EXPECT_TRUE(game->Actors().empty());
    EXPECT_EQ(game->Scene(), nullptr);
    EXPECT_EQ(game->PanelFont(), 0);
}

TEST_F(GameBaseTest, TheSmackerCameraNeedsTwoDoors) {
    game->SetScene(view);
    ASSERT_GE(view->Doors().List().size(), 2u);
    // Both points are copied before the list is cut to one door, since the middle is worked out
    // from them later.
    const RwVec3 first = view->Doors().List()[0].Point();
    const RwVec3 second = view->Doors().List()[1].Point();
    ShopSceneTestSeam::KeepFirstDoors(*view, 1);
    const RwXformMatrix untouched = game->SmackerCameraMatrix();
    game->PlaceCameraAtSmacker();
    // With one door the call must leave the matrix as it was, byte for byte.
    EXPECT_EQ(std::memcmp(&game->SmackerCameraMatrix(), &untouched, sizeof untouched), 0);
    // Reads the full list of doors back in, so the same call now has the two it needs.
    view->ReadDoors();
    game->PlaceCameraAtSmacker();
    const RwVec3 middle = RwVec3_Scale(RwVec3_Add(first, second), 0.5f);
    EXPECT_NEAR(game->SmackerCameraMatrix().pos.x, middle.x, 1e-3f);
    EXPECT_NEAR(game->SmackerCameraMatrix().pos.z, middle.z, 1e-3f);
    // It looks across the line through the two doors.
    const RwVec3 line = RwVec3_Sub(first, second);
    EXPECT_NEAR(RwVec3_Dot(game->SmackerCameraMatrix().at, line), 0.0f, 1e-3f);
}

}  // namespace
}  // namespace host_test

namespace host_test {
namespace {

// Draws the test scripts, in order, through the games' seam.
struct ScriptedDraws {
    std::vector<uint32_t> values;
    size_t next = 0;
    static uint32_t Next(void* user) {
        auto* self = static_cast<ScriptedDraws*>(user);
        // The script starts over when it runs out, while next goes on counting each draw. The
        // values must not be empty, as the count is taken modulo their number.
        return self->values.at(self->next++ % self->values.size());
    }
};

TEST_F(GameBaseTest, RandomDirectionsComeFromTheGamesDraws) {
    // Low 16 bits over 65535, less a half: (0.5, 0, 0) and (0, -0.5, 0).
    ScriptedDraws script{
        {0x7FFF0000u | 65535u, 0x1234u << 16 | 32767u, 0u << 16 | 32767u, 32767u, 0u, 32767u}};
    // The hooks point at the script on this stack, so the null call below has to come before
    // either goes out of scope.
    const MiniGameRandomHooks ownHooks{&ScriptedDraws::Next, &script};
    MiniGames_SetRandom(&ownHooks);
    const RwVec3 a = RandomUnitVector();
    const RwVec3 b = RandomUnitVector();
    MiniGames_SetRandom(nullptr);
    EXPECT_NEAR(a.x, 1.0f, 1e-3f);
    EXPECT_NEAR(a.y, 0.0f, 1e-3f);
    EXPECT_NEAR(a.z, 0.0f, 1e-3f);
    EXPECT_NEAR(b.y, -1.0f, 1e-3f);
    // Three draws for each direction, one for each axis. The high halves in the script differ and
    // must not matter.
    EXPECT_EQ(script.next, 6u);
    // Back on the engine's generator: the script is not read again.
    RandomUnitVector();
    EXPECT_EQ(script.next, 6u);
}

}  // namespace
}  // namespace host_test
