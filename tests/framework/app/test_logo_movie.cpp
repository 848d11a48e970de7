// The boot's logo step with the generated logo movie playing.

#include <algorithm>
#include <filesystem>

#include "engine/d3d9/device_cache.h"
#include "framework/app/input_manager.h"
#include "framework/app/keyboard_device.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/app/movie_player.h"
#include "framework/app/win_main.h"
#include "game/fakes/fake_game.h"
#include "game/fakes/fake_log.h"
#include "platform/d3d9/recording/recording.h"
#include "platform/dinput/dinput.h"
#include "platform/win32/messages.h"
#include "tests/framework/app/shell_fixture.h"
#include "tests/platform/dinput/sdl_events.h"
#include "tests/support/movie_data.h"
#include "tools/mkdata/logo_movie.h"

namespace app_test {
namespace {

// The player asks for the device when its first picture is ready: the quit
// comes while that picture is shown.
d3d9::IDirect3DDevice9* DeviceThenQuit() {
    win32::PostQuitMessage(0);
    return RwDxDevice_GetUncached();
}

TEST_F(ShellTest, AQuitDuringTheLogoMovieEndsItAndTheProgram) {
    ASSERT_TRUE(Mkdata_WriteLogoMovie(DataPath("")));
    const MoviePlayerHooks quitting = {DeviceThenQuit, nullptr};
    SetMoviePlayerHooks(&quitting);
    EXPECT_EQ(Entry(), 2);
    SetMoviePlayerHooks(nullptr);
    EXPECT_TRUE(Shell().boxes.empty());
    // One picture drawn, then the movie stopped at the quit.
    EXPECT_GE(d3d9::Recording().log.Count("DrawPrimitiveUP"), 1u);
    const auto& lines = FakeLog_Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "CreateCompanyAndTables"), 0);
}

// The input a case delivers while the movie's first picture is shown.
SDL_Event gInput{};
d3d9::IDirect3DDevice9* DeviceThenInput() {
    dinput::DirectInput_Deliver(gInput);
    return RwDxDevice_GetUncached();
}

// Whether a button or key delivered during the movie is still held once the
// boot goes on past the logo step.
bool gHeldAfterLogo = false;
bool NoteHeldInputThenCreateCompany() {
    InputManager* input = GetApplication()->input;
    MouseDevice* mouse = input->GetMouse();
    KeyboardDevice* keyboard = input->GetKeyboard();
    constexpr int kEscape = 1, kSpace = 57;
    gHeldAfterLogo = mouse->IsLeftDown() || mouse->IsRightDown() || keyboard->IsDown(kEscape) ||
                     keyboard->IsDown(kSpace);
    return FakeGame_Hooks().createCompanyAndTables();
}

TEST_F(ShellTest, OnlyEscapeOrTheLeftButtonEndTheLogoMovieAndTheInputIsFlushed) {
    using namespace dinput_test;
    // A second and a half of movie: one that plays on shows far more pictures
    // than the wait in which the input is read.
    std::filesystem::create_directories(DataPath("CutScenes/Movies"));
    ASSERT_TRUE(
        test::WriteSolidMovie(DataPath("CutScenes/Movies/titlecut_logo.bik"), {64, 48, 30, 20, 0}));
    struct Case {
        const char* name;
        SDL_Event input;
        bool ends;
    };
    const Case cases[] = {
        {"escape", KeyEvent(SDL_SCANCODE_ESCAPE, true), true},
        {"left button", ButtonEvent(SDL_BUTTON_LEFT, true), true},
        {"space", KeyEvent(SDL_SCANCODE_SPACE, true), false},
        {"right button", ButtonEvent(SDL_BUTTON_RIGHT, true), false},
    };
    const MoviePlayerHooks delivering = {DeviceThenInput, nullptr};
    SetMoviePlayerHooks(&delivering);
    hooks.createCompanyAndTables = NoteHeldInputThenCreateCompany;
    SetGameHooks(&hooks);
    for (const Case& c : cases) {
        gHeldAfterLogo = true;
        gInput = c.input;
        d3d9::Recording().log.Clear();
        FakeGame_Setup().quitAtFrame = 5;
        EXPECT_EQ(Entry(), 0) << c.name;
        // Without the movie the run presents 98 times.
        const size_t pictures = d3d9::Recording().log.Count("Present") - 98;
        if (c.ends)
            EXPECT_LE(pictures, 3u) << c.name;
        else
            EXPECT_GE(pictures, 10u) << c.name;
        EXPECT_FALSE(gHeldAfterLogo) << c.name;  // flushed
    }
    SetMoviePlayerHooks(nullptr);
}

}  // namespace
}  // namespace app_test
