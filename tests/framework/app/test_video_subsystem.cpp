/*
 * Runs the video subsystem against a fake window and the recording device. Open picks the mode
 * from the settings file, the rasters are then made at that size, and Resize changes both and
 * writes the window's state back to the file. The tests also cover defaults for a missing file or
 * unusable sizes, and a device that fails to start.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/core/image/surface.h"
#include "engine/core/kernel.h"
#include "framework/app/video_subsystem.h"
#include "framework/services/settings.h"
#include "tests/framework/app/shell_fixture.h"

namespace app_test {
namespace {

class VideoSubsystemTest : public ShellTest {
protected:
    void WriteSettings(const char* text) {
        std::ofstream(root + "/bin/skorrel.ini", std::ios::trunc) << text;
    }
    bool Open() { return video->Open(&window, true); }
    void TearDown() override {
        // Null after the failed-start test, which closes and drops the subsystem itself.
        if (video) {
            video->DestroyRasters();
            video->Close();
        }
        ShellTest::TearDown();
    }

    // Declared before the subsystem, so it is destroyed after it.
    win32::FakeWindow window{1024, 768};
    std::unique_ptr<VideoSubsystem> video{CreateVideoSubsystem()};
};

TEST_F(VideoSubsystemTest, NoSettingsFileChoosesFullScreen) {
    std::filesystem::remove(root + "/bin/skorrel.ini");
    ASSERT_TRUE(Open());
    EXPECT_TRUE(video->IsFullScreen());
    EXPECT_EQ(video->GetWidth(), 1024);
    EXPECT_EQ(video->GetHeight(), 768);
    EXPECT_EQ(video->GetDepth(), 32);
}

TEST_F(VideoSubsystemTest, WindowedSettingsAndSizesBelowOneTakeTheDefaults) {
    // What mkdata writes for a first run.
    ASSERT_TRUE(Open());
    EXPECT_FALSE(video->IsFullScreen());
    EXPECT_EQ(video->GetWidth(), 1024);
    EXPECT_EQ(video->GetHeight(), 768);
    // Place 20, 50 plus size 1024 x 768 gives the right edge 1044 and the bottom 818.
    const win32::RECT rect = video->WindowRect();
    EXPECT_EQ(rect.left, 20);
    EXPECT_EQ(rect.top, 50);
    EXPECT_EQ(rect.right, 1044);
    EXPECT_EQ(rect.bottom, 818);

    WriteSettings("[Video]\nFullScreen=1\nWidth=abc\nHeight=-5\n");
    // Picks the mode again from the rewritten file without a second Open: "abc" is no number and
    // -5 is below 1.
    video->ChooseMode();
    EXPECT_EQ(video->GetWidth(), 1024);
    EXPECT_EQ(video->GetHeight(), 768);
}

TEST_F(VideoSubsystemTest, RastersResizeAndAspect) {
    ASSERT_TRUE(Open());
    ASSERT_TRUE(video->CreateRasters());
    ASSERT_NE(video->GetFrameRaster(), nullptr);
    ASSERT_NE(video->GetDepthRaster(), nullptr);
    EXPECT_EQ(video->GetFrameRaster()->width, 1024);
    EXPECT_EQ(video->GetDepthRaster()->height, 768);
    // Known before any resize: a window never resized has its aspect too.
    EXPECT_NEAR(video->GetAspect(), 4.0f / 3.0f, 1e-6f);

    // A 4:3 window on the fake 4:3 screen.
    EXPECT_TRUE(video->Resize(800, 600));
    EXPECT_NEAR(video->GetAspect(), 4.0f / 3.0f, 1e-6f);
    EXPECT_EQ(video->GetFrameRaster()->width, 800);
    // The fake window was not resized itself, so 1024 is stored and not the 800 passed in.
    EXPECT_EQ(ReadSettingInt("Video", "WinW", 0), 1024);  // the window's own client size
    EXPECT_EQ(ReadSettingInt("Video", "FullScreen", 1), 0);

    EXPECT_TRUE(video->Resize(0, 0));
    EXPECT_EQ(video->GetWidth(), 1);
    EXPECT_EQ(video->GetHeight(), 1);
    EXPECT_TRUE(video->DestroyRasters());
    EXPECT_EQ(video->GetFrameRaster(), nullptr);
}

TEST_F(VideoSubsystemTest, AFailedStartUndoesTheEngine) {
    d3d9::Recording().script.Queue(d3d9::ScriptedCall::CreateDevice, d3d9::D3DERR_NOTAVAILABLE, 8);
    EXPECT_FALSE(Open());
    EXPECT_EQ(RwEngine->state, static_cast<uint32_t>(RW_STATE_NONE));
    video->Close();
    video.reset();
}

}  // namespace
}  // namespace app_test
