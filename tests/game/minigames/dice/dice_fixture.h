#pragma once

// The dice game as a henchman's visit starts it: the shop's first girl at
// her counter, the Don's henchman sent in and his gamble chosen, the real
// host launching the game; the shop ticked, the popup queue and the host
// run and drawn each frame with a fixed dt on the application clock; the
// left button pressed and let go through DirectInput and the input
// manager, whose receiver is the screen manager, the started popup queue
// first among its screens. Every draw of the games'
// generator answers the face the test wants. The texts 4864 to 4872 read
// "<id> is the dice game's text".

#include <SDL.h>

#include <string>

#include "framework/app/input_manager.h"
#include "framework/app/text_table.h"
#include "game/minigames/dice_gamble.h"
#include "game/minigames/mini_game_random.h"
#include "game/shop/customer.h"
#include "game/shop/patron.h"
#include "game/shop/shop_process.h"
#include "platform/dinput/dinput.h"
#include "platform/win32/fake_window.h"
#include "tests/game/minigames/games/games_fixture.h"
#include "tests/support/model/shop_situations.h"
#include "tests/support/shop/actor_test_seam.h"

namespace games_test {

class DiceTest : public MiniGameTest {
protected:
    explicit DiceTest(test::ShellBackend backend = test::ShellBackend::Recording)
        : MiniGameTest(backend) {}

    static constexpr float kStep = 0.1f;
    static constexpr int kFirstText = static_cast<int>(GeezerGamble::kTextMatchWon);
    static constexpr int kLastText = static_cast<int>(GeezerGamble::kTextHowTo);

    void SetUp() override {
        MiniGameTest::SetUp();
        // Started, as the program starts it: open boxes take the input first.
        ASSERT_TRUE(queue->Init());
        ReadDiceTexts();
        static const MiniGameRandomHooks ownHooks{&DiceTest::FaceDraw, nullptr};
        MiniGames_SetRandom(&ownHooks);
        face() = 0;
        app->input = new InputManager(&window);
        ASSERT_TRUE(app->input->SetEnabled(true));
        app->input->SetReceiver(app->screens);
        ASSERT_TRUE(ShopScene::PrepareCustomerModels());
        model_kit::ReachCash(company(), 0);
    }

    static uint32_t& face() {
        static uint32_t drawn = 0;
        return drawn;
    }
    static uint32_t FaceDraw(void*) { return face(); }

    static void ReadDiceTexts() {
        std::u16string table;
        for (int id = kFirstText; id <= kLastText; ++id) {
            const std::string line = std::to_string(id / 256) + " " + std::to_string(id % 256) +
                                     " t" + std::to_string(id) + " " + std::to_string(id) +
                                     " is the dice game's text\r\n";
            table += std::u16string(line.begin(), line.end());
        }
        Unicode::ReadTable(reinterpret_cast<const uint8_t*>(table.data()), table.size() * 2);
    }

    GeezerGamble* Game() const { return dynamic_cast<GeezerGamble*>(host->Game()); }

    // One frame of the program: the shop, the queue, the host and the
    // picture, dt on the application clock.
    void Step(float dt = kStep) {
        app->frameTime = dt;
        app->totalTime += dt;
        scene->Tick(dt);
        queue->Update(dt);
        host->Update(dt);
        host->Render();
    }
    // Steps until the condition holds; false when the time runs out first.
    template <class Done>
    bool StepUntil(Done done, float seconds) {
        for (float t = 0.0f; t < seconds; t += kStep) {
            if (done()) return true;
            Step();
        }
        return done();
    }

    // The henchman sent in and ticked until his demand is up.
    Patron* HenchmanAtDemand() {
        scene->SpawnHenchman();
        Patron* henchman = GetHenchman();
        if (!henchman) return nullptr;
        const bool up = StepUntil(
            [henchman] {
                return henchman->State() == CustomerState::HenchmanDemandShown &&
                       henchman->ShowsDialog();
            },
            60.0f);
        return up ? henchman : nullptr;
    }
    // His gamble chosen: the game is launched through the scene.
    GeezerGamble* Launched() {
        Patron* henchman = HenchmanAtDemand();
        if (!henchman) return nullptr;
        henchman->ChooseGamble(0);
        return Game();
    }
    // Through the intro and the how-to to the first bet.
    GeezerGamble* AtFirstBet() {
        GeezerGamble* game = Launched();
        if (!game) return nullptr;
        if (!StepUntil(
                [&] {
                    return !Game() || Game()->CurrentIntroState() == GeezerGamble::Intro::kHowTo;
                },
                30.0f))
            return nullptr;
        game = Game();
        if (!game || !game->HowTo()) return nullptr;
        game->CloseInstructions(0);
        Step();
        return game->CurrentPlayState() == GeezerGamble::PlayState::kBet ? game : nullptr;
    }

    void Button(bool down) {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = SDL_BUTTON_LEFT;
        dinput::DirectInput_Deliver(event);
        app->input->Update(kStep);
    }
    // The bet answered, the die shaken for a few frames and thrown, landing
    // on that face; true once the verdict is shown.
    bool Throw(GeezerGamble* game, bool tick, uint32_t landing) {
        if (!game->Box().active) return false;
        Answer(tick);
        Step();
        // The die must be back in her hand before she can shake it.
        if (!StepUntil([&] { return game->Thrower()->ThrowTime() == 0.0f; }, 20.0f)) return false;
        Button(true);
        for (int i = 0; i < 3; ++i) Step();
        face() = landing;
        const int32_t thrown = game->Thrower()->ThrowCount();
        Button(false);
        return StepUntil(
            [&] {
                return Game() != game ||
                       (game->Thrower()->ThrowCount() > thrown &&
                        (game->CurrentPlayState() == GeezerGamble::PlayState::kBet ||
                         game->CurrentPlayState() == GeezerGamble::PlayState::kPayment));
            },
            20.0f);
    }
    // The text of the game's open box, or 0.
    TextKey Shown() const {
        for (int id = kFirstText; id <= kLastText; ++id)
            if (BoxShows(TextKey{id})) return TextKey{id};
        return TextKey{};
    }

    win32::FakeWindow window{1024, 768};
};

}  // namespace games_test
