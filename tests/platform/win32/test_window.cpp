/*
 * Tests the window calls on two kinds of window behind one set of functions. The fake window gives
 * exact geometry and lets a test set the minimized and maximized states directly; the SDL window
 * shows that the same calls reach a real SDL window under the dummy driver. A further test passes
 * null and expects each call to answer FALSE.
 */
#include "platform/win32/error.h"
#include "platform/win32/fake_window.h"
#include "platform/win32/sdl_window.h"
#include "platform/win32/window.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

namespace win32_test {
namespace {

using namespace win32;

// Compares all four edges. Callers put the RECT literal in parentheses, because the commas in its
// braces would otherwise split the macro's arguments.
bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(FakeWindowTest, RectanglesFollowSizeAndFrame) {
    FakeWindow window(640, 480);
    window.MoveClientTo(100, 50);
    RECT rect{};
    ASSERT_TRUE(GetClientRect(&window, &rect));
    EXPECT_TRUE(rect == (RECT{0, 0, 640, 480}));
    ASSERT_TRUE(GetWindowRect(&window, &rect));
    // The frame adds 8 on the left, right and bottom and 31 on top: 100 - 8 = 92, 50 - 31 = 19,
    // 100 + 640 + 8 = 748 and 50 + 480 + 8 = 538.
    EXPECT_TRUE(rect == (RECT{92, 19, 748, 538}));

    // A bare window shrunk to nothing has an empty window rectangle too.
    ASSERT_TRUE(SetWindowFramed(&window, FALSE));
    EXPECT_FALSE(IsWindowFramed(&window));
    window.SetSize(0, 0);
    GetClientRect(&window, &rect);
    EXPECT_TRUE(rect == (RECT{0, 0, 0, 0}));
    GetWindowRect(&window, &rect);
    // With no frame and no size, both corners fall on the client origin set above.
    EXPECT_TRUE(rect == (RECT{100, 50, 100, 50}));
}

TEST(FakeWindowTest, ShowHideRestoreAndSizing) {
    FakeWindow window(800, 600);
    window.SetMinimized(true);
    EXPECT_TRUE(IsIconic(&window));
    // ShowWindow answers whether the window was visible before the call, not whether the call
    // worked. A minimized window still counts as visible.
    EXPECT_TRUE(ShowWindow(&window, SW_HIDE));  // was visible
    EXPECT_FALSE(IsWindowVisible(&window));
    // The window was hidden, hence FALSE, yet the restore both shows it and ends the minimized
    // state.
    EXPECT_FALSE(ShowWindow(&window, SW_RESTORE));
    EXPECT_TRUE(IsWindowVisible(&window));
    EXPECT_FALSE(IsIconic(&window));

    window.SetMaximized(true);
    ASSERT_TRUE(SetWindowClientSize(&window, 1024, 768));
    // Giving the client area a size also takes the window out of the maximized state.
    EXPECT_FALSE(window.IsMaximized());
    RECT rect{};
    GetClientRect(&window, &rect);
    EXPECT_TRUE(rect == (RECT{0, 0, 1024, 768}));

    // A zero width is refused and the old size stays, although the fake's own SetSize accepts 0.
    EXPECT_FALSE(SetWindowClientSize(&window, 0, 768));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    GetClientRect(&window, &rect);
    EXPECT_EQ(rect.right, 1024);
}

TEST(WindowCallsTest, NullWindowIsRefused) {
    RECT rect{};
    EXPECT_FALSE(GetClientRect(nullptr, &rect));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_FALSE(GetWindowRect(nullptr, &rect));
    EXPECT_FALSE(IsIconic(nullptr));
    EXPECT_FALSE(ShowWindow(nullptr, SW_RESTORE));
    EXPECT_FALSE(SetWindowFramed(nullptr, TRUE));
    EXPECT_FALSE(SetWindowClientSize(nullptr, 640, 480));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_FALSE(SetWindowMouseCapture(nullptr, TRUE));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_FALSE(HasWindowMouseCapture(nullptr));
}

TEST(SdlWindowTest, CallsReachTheSdlWindow) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    // Under Xvfb SDL's video start would reach a session bus through libdbus,
    // which keeps a buffer to the end; the window needs no bus.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    const auto window = SdlWindow::Create("Velloran", 320, 200, SDL_WINDOW_HIDDEN);
    // Without a usable video driver the test is skipped rather than failed.
    if (!window) GTEST_SKIP() << "no SDL video: " << SDL_GetError();
    ASSERT_NE(window->Native(), nullptr);
    RECT rect{};
    ASSERT_TRUE(GetClientRect(window.get(), &rect));
    EXPECT_TRUE(rect == (RECT{0, 0, 320, 200}));

    // The window was created hidden, so the first show answers FALSE and the later hide answers
    // TRUE.
    EXPECT_FALSE(ShowWindow(window.get(), SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(window.get()));
    EXPECT_TRUE(ShowWindow(window.get(), SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(window.get()));

    ASSERT_TRUE(SetWindowClientSize(window.get(), 640, 480));
    GetClientRect(window.get(), &rect);
    EXPECT_TRUE(rect == (RECT{0, 0, 640, 480}));
    EXPECT_TRUE(IsWindowFramed(window.get()));
    SetWindowFramed(window.get(), FALSE);
    EXPECT_FALSE(IsWindowFramed(window.get()));
    EXPECT_FALSE(IsIconic(window.get()));

    // A video driver may refuse the capture: the window then says so.
    const BOOL captured = SetWindowMouseCapture(window.get(), TRUE);
    EXPECT_EQ(HasWindowMouseCapture(window.get()), captured);
    SetWindowMouseCapture(window.get(), FALSE);
    EXPECT_FALSE(HasWindowMouseCapture(window.get()));
}

}  // namespace
}  // namespace win32_test
