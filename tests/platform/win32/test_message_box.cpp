#include "platform/win32/message_box.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "platform/win32/sdl_video.h"
#include "platform/win32/sdl_window.h"
#include "tests/support/x11/box_answerer.h"

namespace {

constexpr char kCaption[] = "Box test";

// The program's stop: its window was shown on the display, then it and SDL's
// video were gone before the box.
void ShowAndCloseAWindow() {
    // Under Xvfb SDL's video start would reach a session bus through libdbus.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    ASSERT_TRUE(win32::StartSdlVideo()) << SDL_GetError();
    {
        auto window = win32::SdlWindow::Create(kCaption, 320, 240, 0);
        ASSERT_TRUE(window);
        window->SetVisible(true);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(MessageBoxTest, AfterTheWindowAndVideoAreGoneTheBoxShowsAndEachAnswerClosesIt) {
    if (!test::BoxAnswerer(kCaption, test::BoxAnswer::Return).Connected())
        GTEST_SKIP() << "no X display";
    ASSERT_NO_FATAL_FAILURE(ShowAndCloseAWindow());
    const struct {
        test::BoxAnswer answer;
        const char* name;
    } answers[] = {{test::BoxAnswer::Return, "Return"},
                   {test::BoxAnswer::Escape, "Escape"},
                   {test::BoxAnswer::ClickOk, "a click on OK"},
                   {test::BoxAnswer::CloseFrame, "the frame's close"}};
    for (const auto& [answer, name] : answers) {
        SCOPED_TRACE(name);
        test::BoxAnswerer player(kCaption, answer);
        player.DropKeyboard();
        EXPECT_EQ(win32::MessageBoxA(nullptr,
                                     "Cannot load the city table \"Cities/cities.xml\": it "
                                     "cannot be read, and this line is long enough to wrap.\n"
                                     "A second paragraph.",
                                     kCaption, win32::MB_OK | win32::MB_ICONERROR),
                  win32::IDOK);
        EXPECT_TRUE(player.Answered());
        EXPECT_FALSE(player.BoxLeft());
    }
}

}  // namespace
