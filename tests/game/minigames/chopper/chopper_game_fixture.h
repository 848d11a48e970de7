#pragma once

// The chopper game as the program runs it: the generated Seattle in a real
// city view (screen 8), the real host and popup queue among the screens of
// a screen manager, a game session, the generated texts, sounds recorded,
// music tracks opened from the data directory, the real input devices fed
// SDL events, a frame timer that counts its reads, frames of a fixed length
// and the games' draws scripted.

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/xform.h"
#include "framework/app/input_manager.h"
#include "framework/app/key_codes.h"
#include "framework/app/keyboard_device.h"
#include "framework/app/mouse_device.h"
#include "framework/app/screen_manager.h"
#include "framework/app/text_table.h"
#include "framework/scene/layer_manager.h"
#include "framework/services/frame_timer.h"
#include "framework/ui/popup_queue.h"
#include "framework/ui/text_panel.h"
#include "framework/ui/ui_context.h"
#include "game/city/city_view.h"
#include "game/minigames/chopper_game.h"
#include "game/minigames/mini_game_screen.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_session.h"
#include "platform/dinput/dinput.h"
#include "tests/game/minigames/games/games_fixture.h"
#include "tests/game/minigames/scripted_draws.h"
#include "tests/game/shop/shop_view_fixture.h"
#include "tests/platform/dinput/sdl_events.h"
#include "tests/support/chopper_game_test_seam.h"
#include "tests/support/ui/recording_sound.h"

namespace chopper_game_test {

// The frame timer's reads counted; it never looks at the clock.
class CountingTimer : public FrameTimer {
public:
    float Elapsed() override {
        ++reads;
        return 0.0f;
    }
    int reads = 0;
};

class ChopperGameTest : public shop_test::ShopViewTest,
                        protected minigames_test::ScriptedDraws,
                        protected games_test::SoundStandIns {
protected:
    // The shop view's fixture names its sound manager `sound` too; tests read
    // the games' recording.
    using games_test::SoundStandIns::sound;
    static constexpr float kDt = 0.1f;

    explicit ChopperGameTest(test::ShellBackend backend = test::ShellBackend::Recording)
        : ShopViewTest(backend) {}

    void SetUp() override {
        ShopViewTest::SetUp();
        ASSERT_TRUE(Unicode::Init("Misc/language.dat"));
        ASSERT_TRUE(UiContext_Create());
        ASSERT_TRUE(LayerManager::Init());
        CreateGameSession();
        PlaceSoundStandIns();
        ScriptDraws();
        ASSERT_TRUE(input.SetEnabled(true));
        app->input = &input;
        app->frameTimer = &timer;
        app->screens = new ScreenManager();
        queue = new PopupQueue();
        app->screens->AddChild(queue);
        host = new MiniGameScreen();
        app->screens->AddChild(host);
        city = new SKCity();
        app->screens->AddChild(city);
        ASSERT_TRUE(city->Load(0));
        app->screens->SetMode(GameMode::Shop);
    }
    void TearDown() override {
        if (host) host->CleanupGame();
        alone.reset();
        app->frameTimer = nullptr;
        app->input = nullptr;
        StopScriptedDraws();
        RestoreSounds();
        DestroyGameSession();
        LayerManager::Shutdown();
        ShopViewTest::TearDown();
        UiContext_Reset();
    }

    ChopperGame* Game() const { return dynamic_cast<ChopperGame*>(host->Game()); }

    // One frame of the program in the mini-game mode: the devices, the
    // queue, the host and the picture.
    void Frame(float dt = kDt) {
        app->frameTime = dt;
        app->totalTime += dt;
        input.Update(dt);
        queue->Update(dt);
        host->Update(dt);
        if (host->Game()) host->Render();
    }
    void Deliver(std::initializer_list<SDL_Event> events) {
        for (const SDL_Event& event : events) dinput::DirectInput_Deliver(event);
    }

    // Launched over the city and its intro box ticked.
    ChopperGame* Launch() {
        host->AcknowledgeEnd();  // the shop tick's reading of the last game's end
        EXPECT_TRUE(host->Launch(MiniGameHost::kChopper, nullptr));
        ChopperGame* game = Game();
        if (!game) return nullptr;
        game->Box().OnTick(0);
        return game;
    }
    // Launched, the fleet's cinematic skipped to the how-to's set-up, the
    // panel closed: the play's first frame has run. Null when play is not
    // reached.
    ChopperGame* Play() {
        ChopperGame* game = Launch();
        if (!game) return nullptr;
        Frame();
        ChopperGameTestSeam::SkipTheIntro(*game);
        Frame();
        if (Game() != game || game->CurrentIntroState() != ChopperGame::IntroState::kHowTo ||
            !game->HowTo()) {
            ADD_FAILURE() << "no how-to after the set-up";
            return nullptr;
        }
        game->CloseInstructions(0);
        Frame();
        return game->CurrentPlayState() == ChopperGame::PlayState::kFlying ? game : nullptr;
    }
    // The game's box is open, first in the queue, on that text.
    bool BoxShows(const std::u16string& text) const {
        MiniGameFrame* game = host->Game();
        const PopupBox* box = queue->First();
        if (!game || box != &game->Box() || !box->textList || box->textList->rows.empty())
            return false;
        std::u16string shown;
        for (const std::u16string& row : box->textList->rows) shown += row;
        std::u16string wanted;
        for (char16_t c : text)
            if (c != u' ' && c != u'\n') wanted += c;
        std::u16string compact;
        for (char16_t c : shown)
            if (c != u' ' && c != u'\n') compact += c;
        return compact == wanted;
    }
    static Company& company() { return *GetGame().company; }
    RwXformMatrix CameraPose() const {
        return *RwXform_GetWorldMatrix(city->Camera()->object.xform);
    }

    InputManager input{&window};
    CountingTimer timer;
    PopupQueue* queue = nullptr;     // the screen manager's
    MiniGameScreen* host = nullptr;  // the screen manager's
    SKCity* city = nullptr;          // the screen manager's
    std::unique_ptr<ChopperGame> alone;
};

}  // namespace chopper_game_test
