/*
 * Follows the window mode from the settings file to the window, the engine's video mode and the
 * registry. A test writes the settings, opens a subsystem and then reads the results back from the
 * fake window and the engine rather than from the subsystem alone. Settings must be written before
 * Open, which reads them. Full screen looks for a display mode of the wanted size and depth and
 * otherwise stays on mode 0, while a windowed start places a framed window.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/kernel.h"
#include "framework/app/video_subsystem.h"
#include "framework/services/settings.h"
#include "platform/win32/registry.h"
#include "platform/win32/system_metrics.h"
#include "tests/framework/app/shell_fixture.h"

namespace app_test {
namespace {

constexpr char kKey[] = "Software\\Orrowin\\Pellimore";

class WindowModeTest : public ShellTest {
protected:
    void WriteSettings(const char* text) {
        std::ofstream(root + "/bin/skorrel.ini", std::ios::trunc) << text;
    }
    bool Open() { return video->Open(&window, true); }
    void TearDown() override {
        // Tests that end with their own Close reach this one as a second call, so Close has to
        // accept a subsystem that is already closed.
        video->Close();
        ShellTest::TearDown();
    }
    // Reads the adapter name back from the registry. Failures come back as text starting with '<',
    // which lets callers tell them from a name by the first character.
    std::string Stored() {
        win32::HKEY key = nullptr;
        if (win32::RegOpenKeyExA(win32::HKEY_CURRENT_USER, kKey, 0, win32::KEY_QUERY_VALUE, &key) !=
            0)
            return "<no key>";
        char text[128] = {};
        // One byte less than the buffer, so the text keeps a terminating zero.
        win32::DWORD size = sizeof text - 1;
        const bool found =
            win32::RegQueryValueExA(key, "Video SubSystem", nullptr, nullptr,
                                    reinterpret_cast<win32::BYTE*>(text), &size) == 0;
        win32::RegCloseKey(key);
        return found ? std::string(text, size) : "<no value>";
    }
    void ExpectClient(int32_t x, int32_t y, int32_t width, int32_t height) {
        int32_t w = 0, h = 0, cx = 0, cy = 0;
        window.GetClientSize(w, h);
        window.GetClientOrigin(cx, cy);
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, height);
        EXPECT_EQ(cx, x);
        EXPECT_EQ(cy, y);
    }

    // Starts at 640 x 480, a size no test expects, so a passing size check shows that the window
    // was really changed.
    win32::FakeWindow window{640, 480};
    std::unique_ptr<VideoSubsystem> video{CreateVideoSubsystem()};
};

TEST_F(WindowModeTest, WindowedSettingsGiveAFramedWindowAtItsPlace) {
    // mkdata's first settings: FullScreen=0 alone.
    ASSERT_TRUE(Open());
    EXPECT_TRUE(window.IsFramed());
    ExpectClient(20, 50, 1024, 768);
    EXPECT_EQ(RwKernel_GetVideoMode(), 0);
    // Written when missing.
    EXPECT_NE(Stored().front(), '<');

    // A moved window's place is written back on its next resize.
    window.MoveClientTo(100, 70);
    // The size is the same as before; the call alone is enough to store the new place.
    video->Resize(1024, 768);
    EXPECT_EQ(ReadSettingInt("Video", "WinX", 0), 100);
    EXPECT_EQ(ReadSettingInt("Video", "WinY", 0), 70);
}

// On a 1024 x 768 desktop with a task bar the window, frame and all, shows
// whole: moved in and, when it must, made smaller at 4:3.
TEST_F(WindowModeTest, AWindowThatDoesNotFitTheWorkAreaIsPlacedSoAllOfItShows) {
    struct Case {
        const char* settings;
        int32_t x, y, width, height;
    };
    // With the frame's 8 and 31 pixels, the first case shrinks to 934 x 700 and moves up to 732 -
    // 700 = 32. In the second, the left edge becomes 1024 - 8 - 800 = 216. The last already fits
    // and keeps its place.
    const Case cases[] = {
        {"", 20, 32, 934, 700},  // the first window's place and size
        {"WinX=900\nWinY=100\nWinW=800\nWinH=600\n", 216, 100, 800, 600},
        {"WinX=-500\nWinY=-500\nWinW=800\nWinH=600\n", 8, 31, 800, 600},
        {"WinX=100\nWinY=60\nWinW=800\nWinH=600\n", 100, 60, 800, 600},
    };
    const win32::RECT desktop{0, 0, 1024, 740};
    win32::SetFakeWorkArea(&desktop);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        WriteSettings((std::string("[Video]\nFullScreen=0\n") + c.settings).c_str());
        // A new subsystem for each case, so no choice from the previous settings is carried over.
        video.reset(CreateVideoSubsystem());
        ASSERT_TRUE(Open());
        ExpectClient(c.x, c.y, c.width, c.height);
        EXPECT_EQ(video->GetWidth(), c.width);
        EXPECT_EQ(video->GetHeight(), c.height);
        const win32::RECT frame = window.GetFrameRect();
        EXPECT_GE(frame.left, desktop.left);
        EXPECT_GE(frame.top, desktop.top);
        EXPECT_LE(frame.right, desktop.right);
        EXPECT_LE(frame.bottom, desktop.bottom);
        video->Close();
    }
    win32::SetFakeWorkArea(nullptr);
}

// A value the program cannot use is named with the file, the key and the
// value, and the program starts with the key's default.
TEST_F(WindowModeTest, UnusableSettingsAreNamedAndTheDefaultsUsed) {
    struct Case {
        const char* settings;
        const char* named;
        int32_t x, y, width, height;
    };
    // Where two values are bad, the messages have a fixed order that differs from the file's: WinH
    // is reported before WinY. In the last case FullScreen falls back to 1, so the window lies at
    // 0, 0 instead of 20, 50.
    const Case cases[] = {
        {"FullScreen=0\nWinW=100000\n",
         "[Video] WinW=100000 lies outside 1 to 1600; 1024 is used instead.", 20, 50, 1024, 768},
        {"FullScreen=0\nWinX=2147483647\n",
         "[Video] WinX=2147483647 lies outside -1600 to 1600; 20 is used instead.", 20, 50, 1024,
         768},
        {"FullScreen=0\nWinY=-2147483648\nWinH=0\n",
         "[Video] WinH=0 lies outside 1 to 1200; 768 is used instead.\n"
         "Settings file \"%s\": [Video] WinY=-2147483648 lies outside -1200 to 1200; 50 is "
         "used instead.",
         20, 50, 1024, 768},
        {"FullScreen=0\nDepth=7\n", "[Video] Depth=7 is not 16 or 32; 32 is used instead.", 20, 50,
         1024, 768},
        {"FullScreen=yes\nWidth=99999\n",
         "[Video] FullScreen=yes is not a whole number; 1 is used instead.\n"
         "Settings file \"%s\": [Video] Width=99999 lies outside 1 to 1600; 1024 is used "
         "instead.",
         0, 0, 1024, 768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        WriteSettings((std::string("[Video]\n") + c.settings).c_str());
        video.reset(CreateVideoSubsystem());
        testing::internal::CaptureStderr();
        const bool opened = Open();
        const std::string said = testing::internal::GetCapturedStderr();
        // Checked only after the capture has ended, because a failed assertion returns from the
        // test at once and would leave stderr captured.
        ASSERT_TRUE(opened);
        const std::string file = "Settings file \"" + std::string(GetSettingsPath()) + "\": ";
        std::string named = file + c.named + "\n";
        // The path is known only at run time, so a second message in a case marks its place with
        // %s.
        for (size_t at; (at = named.find("%s")) != std::string::npos;)
            named.replace(at, 2, GetSettingsPath());
        // The whole output is compared, so an extra message fails the test as well as a missing
        // one.
        EXPECT_EQ(said, named);
        ExpectClient(c.x, c.y, c.width, c.height);
        EXPECT_EQ(video->GetDepth(), 32);
        video->Close();
    }
}

TEST_F(WindowModeTest, FullScreenTakesTheFirstMatchingModeOrLeavesTheEngines) {
    std::filesystem::remove(root + "/bin/skorrel.ini");
    ASSERT_TRUE(Open());
    EXPECT_FALSE(window.IsFramed());
    ExpectClient(0, 0, 1024, 768);
    const int32_t chosen = RwKernel_GetVideoMode();
    // Modes picked from the list count from 1; 0 means that none was picked.
    ASSERT_GE(chosen, 1);
    RwVideoMode mode{};
    ASSERT_TRUE(RwKernel_GetVideoModeInfo(&mode, chosen));
    EXPECT_EQ(mode.width, 1024);
    EXPECT_EQ(mode.height, 768);
    EXPECT_EQ(mode.depth, 32);
    video->Close();

    WriteSettings("[Video]\nFullScreen=1\nWidth=1000\nHeight=700\n");
    video.reset(CreateVideoSubsystem());
    ASSERT_TRUE(Open());
    EXPECT_EQ(RwKernel_GetVideoMode(), 0);  // the engine's default
    // No mode has this size, yet the window still gets it, as it is smaller than the 1600 x 1200
    // screen.
    ExpectClient(0, 0, 1000, 700);
}

// A size the display has in another depth only: the desktop stays, so the
// full-screen window is cut to the screen.
TEST_F(WindowModeTest, AFullScreenSizeWithoutItsModeIsCutToTheScreen) {
    // R5G6B5 has 5 + 6 + 5 = 16 bits, so this mode matches the size asked for below but not its
    // depth of 32.
    d3d9::Recording().script.adapters.at(0).modes.push_back({2048, 1536, 60, d3d9::D3DFMT_R5G6B5});
    WriteSettings("[Video]\nFullScreen=1\nWidth=2048\nHeight=1536\nDepth=32\n");
    ASSERT_TRUE(Open());
    EXPECT_EQ(RwKernel_GetVideoMode(), 0);
    ExpectClient(0, 0, 1600, 1200);
    EXPECT_EQ(video->GetWidth(), 1600);
    EXPECT_EQ(video->GetHeight(), 1200);
}

TEST_F(WindowModeTest, SwitchingModesChangesTheDeviceAndTakesTheModesSize) {
    ASSERT_TRUE(Open());
    int32_t index = 1;
    RwVideoMode mode{};
    // Starts at 1 to pass over the default mode, and stops at the first 800 x 600 entry or when
    // the list runs out.
    for (; RwKernel_GetVideoModeInfo(&mode, index); ++index)
        if (mode.width == 800 && mode.height == 600) break;
    ASSERT_TRUE(mode.width == 800);

    ASSERT_TRUE(video->SwitchVideoMode(index, true));
    EXPECT_EQ(RwKernel_GetVideoMode(), index);
    EXPECT_TRUE(video->IsFullScreen());
    EXPECT_EQ(video->GetWidth(), 800);
    EXPECT_EQ(video->GetHeight(), 600);
    // The search above ignored the depth, so the mode's own value is expected here, not a fixed
    // 32.
    EXPECT_EQ(video->GetDepth(), mode.depth);
    EXPECT_FALSE(window.IsFramed());

    ASSERT_TRUE(video->SwitchVideoMode(0, false));
    EXPECT_EQ(RwKernel_GetVideoMode(), 0);
    EXPECT_TRUE(window.IsFramed());
    // The window's old place and size return; the 800 x 600 of the full-screen mode has not
    // replaced them.
    ExpectClient(20, 50, 1024, 768);
}

TEST_F(WindowModeTest, TheAdapterNameIsWrittenOnlyWhenItDiffers) {
    ASSERT_TRUE(Open());
    const std::string name = Stored();
    ASSERT_NE(name.front(), '<');
    // The same name: the file is left alone.
    const std::filesystem::file_time_type old(std::chrono::seconds(1));
    // A time stamp far in the past, which a write to the file would replace even if it stored the
    // same text.
    std::filesystem::last_write_time(root + "/registry.txt", old);
    video->ApplyWindowMode();
    EXPECT_EQ(std::filesystem::last_write_time(root + "/registry.txt"), old);

    // Another case is another name.
    std::string other = name;
    // The cast matters: tolower is undefined for negative values, which a plain char may hold.
    for (char& c : other) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A name already in lower case would come out unchanged, so upper case is used to get a
    // different one.
    if (other == name)
        for (char& c : other) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    win32::HKEY key = nullptr;
    ASSERT_EQ(win32::RegOpenKeyExA(win32::HKEY_CURRENT_USER, kKey, 0, win32::KEY_SET_VALUE, &key),
              0);
    ASSERT_EQ(win32::RegSetValueExA(key, "Video SubSystem", 0, win32::REG_SZ,
                                    reinterpret_cast<const win32::BYTE*>(other.data()),
                                    static_cast<win32::DWORD>(other.size())),
              0);
    win32::RegCloseKey(key);
    video->ApplyWindowMode();
    EXPECT_EQ(Stored(), name);
}

TEST_F(WindowModeTest, ARegistryThatCannotBeWrittenChangesNothingElse) {
    // The registry's folder is a plain file.
    std::ofstream(root + "/plain") << "x";
    // Set before Open, so that the subsystem's own attempt to store the adapter name meets the
    // unusable path. No folder can exist below a plain file.
    win32::SetRegistryFile(root + "/plain/registry.txt");
    ASSERT_TRUE(Open());
    ExpectClient(20, 50, 1024, 768);
    EXPECT_EQ(Stored(), "<no key>");
}

}  // namespace
}  // namespace app_test
