// The global hotkeys against the real game session, reached through the
// hooks the program installs.

#include <gtest/gtest.h>

#include <vector>

#include "framework/app/input_manager.h"
#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_session.h"
#include "platform/dinput/dinput.h"
#include "tests/framework/app/shell_fixture.h"
#include "tests/platform/dinput/sdl_events.h"

namespace app_test {
namespace {

// The fixture stands in for a program start: it boots the framework by hand around a real session,
// and its one helper turns a key press into the calls a frame would make.
class SessionHotkeyTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The hooks must be filled and installed before createGameSession is called, since the
        // session is made through them.
        Session_FillGameHooks(hooks);
        SetGameHooks(&hooks);
        GetGame().company.reset(new Company(u"Hotkeys", false));
        GetGameHooks().createGameSession();
        GetGame().session->Resume();
        app = CreateMainFramework("");
        app->input = new InputManager(&window);
        app->screens = new ScreenManager(&app->clearColourToo);
        app->input->SetReceiver(app->screens);
        app->input->SetEnabled(true);
    }
    void TearDown() override {
        app->Shutdown();  // its shutdown step destroys the session
        delete app;
        DestroyCompany();
        ShellTest::TearDown();
    }
    // Plays one full key stroke. The press is polled before the hotkeys look at it, and the
    // release is polled too, so that the next call counts as a new press and not as a key still
    // held.
    void PressSpace() {
        dinput::DirectInput_Deliver(dinput_test::KeyEvent(SDL_SCANCODE_SPACE, true));
        app->input->Update(0.0f);
        app->HandleHotkeys();
        dinput::DirectInput_Deliver(dinput_test::KeyEvent(SDL_SCANCODE_SPACE, false));
        app->input->Update(0.0f);
    }

    win32::FakeWindow window{800, 600};
    MainFramework* app = nullptr;
};

TEST_F(SessionHotkeyTest, SpaceCyclesTheSessionsSpeedUnlessItIsHaltedOrInAStory) {
    std::vector<float> factors;
    for (int i = 0; i < 3; ++i) {
        PressSpace();
        factors.push_back(GetGame().session->GetSpeedFactor());
    }
    // The third press brings the factor back to 1, so the checks for setting 0 below start from
    // the bottom of the cycle, and a press that got through would show.
    EXPECT_EQ(factors, (std::vector<float>{10.0f, 20.0f, 1.0f}));
    GetGame().session->Halt();
    PressSpace();
    EXPECT_EQ(GetGame().session->GetSpeedSetting(), 0);
    GetGame().session->Resume();
    app->screens->SetMode(GameMode::Story);
    PressSpace();
    EXPECT_EQ(GetGame().session->GetSpeedSetting(), 0);
}

}  // namespace
}  // namespace app_test
