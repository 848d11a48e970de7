#include "platform/win32/message_box.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "platform/win32/sdl_video.h"
#include "platform/win32/sdl_window.h"
#include "tests/support/x11/box_answerer.h"

namespace {

constexpr char kCaption[] = "Box test";
constexpr char kStop[] =
    "Cannot load the city table \"Cities/cities.xml\": it cannot be read, and this line is "
    "long enough to wrap.\nA second paragraph.";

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

int ShowStop(const char* text) {
    return win32::MessageBoxA(nullptr, text, kCaption, win32::MB_OK | win32::MB_ICONERROR);
}

// The box of text as drawn, answered with Return.
test::DrawnBox DrawnStop(const char* text) {
    test::BoxAnswerer player(kCaption, test::BoxAnswer::Return);
    EXPECT_EQ(ShowStop(text), win32::IDOK);
    EXPECT_EQ(player.Finish(), "");
    return player.Box();
}

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::BoxAnswerer(kCaption, test::BoxAnswer::Return).Connected())
            GTEST_SKIP() << "no X display";
    }
};

TEST_F(MessageBoxTest, AfterTheWindowAndVideoAreGoneTheBoxShowsAndEachAnswerClosesIt) {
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
        EXPECT_EQ(ShowStop(kStop), win32::IDOK);
        EXPECT_EQ(player.Finish(), "");
    }
}

// A fixed font draws "à" in the cell of "a": the same box, the message as
// wide, another glyph. Read as Latin-1 its two bytes would take two cells.
TEST_F(MessageBoxTest, AMessageWithAnAccentShowsAsWritten) {
    const test::DrawnBox plain = DrawnStop("Cannot read \"Citta/cities.xml\".");
    const test::DrawnBox accented = DrawnStop("Cannot read \"Città/cities.xml\".");
    EXPECT_EQ(accented.width, plain.width);
    EXPECT_EQ(accented.messageRight - accented.messageLeft, plain.messageRight - plain.messageLeft);
    EXPECT_NE(accented.messageDigest, plain.messageDigest);
}

// SDL's box is as wide as its longest line: a stop's one long line is broken
// so that the box fits the game's smallest screen.
TEST_F(MessageBoxTest, AStopOfOneLongLineFitsTheSmallestScreen) {
    constexpr int kSmallestScreenWidth = 800;
    const test::DrawnBox box = DrawnStop(
        "Cannot show the title: a scene file it needs is missing or damaged. Cannot load the "
        "scene file \"Menus/TitleScreen/wld_titl_titlescreen_&.rws\": it is missing or cannot be "
        "opened.");
    EXPECT_LE(box.width, kSmallestScreenWidth);
}

// The display gone under a waiting box ends the wait, and only the wait.
TEST_F(MessageBoxTest, ADisplayGoneUnderTheBoxEndsItsWait) {
    test::BoxAnswerer player(kCaption, test::BoxAnswer::CutDisplay);
    EXPECT_NE(ShowStop(kStop), win32::IDOK);
    EXPECT_EQ(player.Finish(), "");
}

}  // namespace
