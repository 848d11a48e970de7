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

// Pictures the movie player showed since the case began.
int gPictures = 0;
void CountPictures(int pictures) { gPictures += pictures; }

// The player asks for the device when its first picture is ready: the quit
// comes while that picture is shown.
d3d9::IDirect3DDevice9* DeviceThenQuit() {
    win32::PostQuitMessage(0);
    return RwDxDevice_GetUncached();
}

TEST_F(ShellTest, AQuitDuringTheLogoMovieEndsItAndTheProgram) {
    ASSERT_TRUE(Mkdata_WriteLogoMovie(DataPath("")));
    // The movie's clock stands still: only its first picture can show.
    const test::ManualMovieClock clock;
    const MoviePlayerHooks quitting = {DeviceThenQuit, nullptr, CountPictures};
    SetMoviePlayerHooks(&quitting);
    gPictures = 0;
    EXPECT_EQ(Entry(), 2);
    SetMoviePlayerHooks(nullptr);
    EXPECT_TRUE(Shell().boxes.empty());
    EXPECT_EQ(gPictures, 1);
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

// The test movie: 8 frames at 20 a second.
constexpr uint32_t kLogoFrames = 8;
constexpr int64_t kLogoFrameMilliseconds = 50;

// The movie's clock moves one frame on after each wait that showed a picture:
// the boot's logo loop looks at the input between any two pictures.
const test::ManualMovieClock* gClock = nullptr;
void CountPicturesThenStepClock(int pictures) {
    gPictures += pictures;
    if (pictures > 0) gClock->Advance(kLogoFrameMilliseconds);
}

TEST_F(ShellTest, OnlyEscapeOrTheLeftButtonEndTheLogoMovieAndTheInputIsFlushed) {
    using namespace dinput_test;
    std::filesystem::create_directories(DataPath("CutScenes/Movies"));
    ASSERT_TRUE(test::WriteSolidMovie(DataPath("CutScenes/Movies/titlecut_logo.bik"),
                                      {64, 48, kLogoFrames, 20, 0}));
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
    const MoviePlayerHooks delivering = {DeviceThenInput, nullptr, CountPicturesThenStepClock};
    SetMoviePlayerHooks(&delivering);
    hooks.createCompanyAndTables = NoteHeldInputThenCreateCompany;
    SetGameHooks(&hooks);
    for (const Case& c : cases) {
        const test::ManualMovieClock clock;
        gClock = &clock;
        gPictures = 0;
        gHeldAfterLogo = true;
        gInput = c.input;
        FakeGame_Setup().quitAtFrame = 5;
        EXPECT_EQ(Entry(), 0) << c.name;
        // The input comes with the first picture: an ending one stops the
        // movie before the second.
        EXPECT_EQ(gPictures, c.ends ? 1 : static_cast<int>(kLogoFrames)) << c.name;
        EXPECT_FALSE(gHeldAfterLogo) << c.name;  // flushed
    }
    gClock = nullptr;
    SetMoviePlayerHooks(nullptr);
}

}  // namespace
}  // namespace app_test
