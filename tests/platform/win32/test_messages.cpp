/*
 * Tests window creation and the message queue without a display, then two small queries, the
 * module path and the time text. The fixture installs a factory for fake windows and registers a
 * class whose procedure is Record, so that each message delivered to a window leaves a line in
 * gReceived. The test then compares what the queue handed out with what the procedure saw.
 */
#include "platform/win32/fake_window.h"
#include "platform/win32/local_time.h"
#include "platform/win32/message_box.h"
#include "platform/win32/messages.h"
#include "platform/win32/module.h"
#include "platform/win32/system_metrics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace win32_test {
namespace {

using namespace win32;

// Global because the window procedure is a plain function with no way to reach the fixture. SetUp
// empties it for each test.
std::vector<std::string> gReceived;

LRESULT Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    gReceived.push_back(std::to_string(message) + ":" + std::to_string(wParam));
    // The 7 comes back as the wParam of WM_QUIT, which the message loop checks.
    if (message == WM_DESTROY) PostQuitMessage(7);
    return DefWindowProcA(window, message, wParam, lParam);
}

std::unique_ptr<Window> MakeFake(const char*, DWORD, int32_t width, int32_t height) {
    return std::make_unique<FakeWindow>(width, height);
}

class MessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        gReceived.clear();
        SetWindowFactory(MakeFake);
        SetFakeSystemMetrics(true);
        WNDCLASSEXA windowClass{};
        windowClass.lpfnWndProc = Record;
        windowClass.lpszClassName = "Test::Window";
        RegisterClassExA(&windowClass);
    }
    // The factory and the metrics switch outlive the fixture, so they are put back for later tests
    // in the same program.
    void TearDown() override {
        UnregisterClassA("Test::Window", nullptr);
        SetWindowFactory(nullptr);
        SetFakeSystemMetrics(false);
    }
};

TEST_F(MessagesTest, WindowsAreMadeHiddenAndTheirMessagesQueuedInOrder) {
    EXPECT_EQ(
        CreateWindowExA(0, "Unknown", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
        nullptr);
    // The class was registered as "Test::Window", so its name is matched without regard to case.
    // The size given is the outer one: 816 less 16 and 639 less 39 leave the 800 by 600 client
    // area.
    HWND window = CreateWindowExA(0, "test::window", "Title", WS_OVERLAPPEDWINDOW, 0, 0, 816, 639,
                                  nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(IsWindowVisible(window));
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 800);  // the frame of the style is taken off
    EXPECT_EQ(client.bottom, 600);
    char title[4];
    EXPECT_EQ(GetWindowTextA(window, title, 4), 3);
    EXPECT_STREQ(title, "Tit");
    EXPECT_EQ(SetWindowLongPtrA(window, GWL_USERDATA, 42), 0);
    EXPECT_EQ(GetWindowLongPtrA(window, GWL_USERDATA), 42);

    // Drops whatever creating the window delivered, so that only the posted messages and their
    // results are compared.
    gReceived.clear();
    PostMessageA(window, WM_SIZE, SIZE_RESTORED, 0);
    PostMessageA(window, WM_CLOSE, 0, 0);
    MSG message{};
    std::vector<UINT> taken;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        taken.push_back(message.message);
        if (message.message == WM_QUIT) {
            EXPECT_EQ(message.wParam, 7u);
            // WM_QUIT belongs to no window, so it is not dispatched; the loop goes on until the
            // queue is empty.
            continue;
        }
        DispatchMessageA(&message);
    }
    EXPECT_EQ(taken, (std::vector<UINT>{WM_SIZE, WM_CLOSE, WM_QUIT}));
    // These are WM_SIZE, WM_CLOSE and WM_DESTROY. The last is absent from taken because it reaches
    // the procedure directly, when the default handling of WM_CLOSE destroys the window.
    EXPECT_EQ(gReceived, (std::vector<std::string>{"5:0", "16:0", "2:0"}));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(WaitMessage());  // no SDL windows: at once
}

TEST(PlatformQueriesTest, ModulePathAndTimeText) {
    char path[16];
    SetModuleFileNameForTest("/games/Skorrel/Bin/velloran");
    // The path is cut to 15 characters and a terminator, and a cut path returns the full buffer
    // size, 16.
    EXPECT_EQ(GetModuleFileNameA(nullptr, path, 16), 16u);
    EXPECT_STREQ(path, "/games/Skorrel/");
    SetModuleFileNameForTest(nullptr);
    char own[4096];
    EXPECT_GT(GetModuleFileNameA(nullptr, own, sizeof own), 0u);

    const SYSTEMTIME time{2026, 12, 1, 14, 9, 5, 30, 0};
    char16_t text[16];
    // The count of 6 is the five characters of "09:05" and the terminator. The last call has room
    // for 5 only, so it returns 0.
    EXPECT_EQ(GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &time, nullptr, text, 16), 6);
    EXPECT_EQ(std::u16string(text), u"09:05");
    EXPECT_EQ(GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &time, nullptr, text, 5), 0);
}

}  // namespace
}  // namespace win32_test
