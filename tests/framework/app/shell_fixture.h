#pragma once

// The application in-process: a fake window factory and fixed metrics, the
// recording device, a program in a temporary folder beside a generated data
// directory, a manual counter, a message-box sink and the game's fakes in
// the hook table.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <stdlib.h>

#include "engine/d3d9/driver_entry.h"
#include "framework/app/app_hooks.h"
#include "framework/app/video_subsystem.h"
#include "game/fakes/fake_game.h"
#include "game/fakes/fake_log.h"
#include "tests/support/recording_backend.h"
#include "platform/win32/fake_window.h"
#include "platform/win32/message_box.h"
#include "platform/win32/messages.h"
#include "platform/win32/module.h"
#include "platform/win32/registry.h"
#include "platform/win32/system_metrics.h"
#include "platform/win32/timer.h"
#include "tools/mkdata/data_directory.h"

namespace app_test {

// A fake window that remembers whether it was ever shown.
class TrackedWindow : public win32::FakeWindow {
public:
    using FakeWindow::FakeWindow;
    void SetVisible(bool visible) override {
        everShown = everShown || visible;
        FakeWindow::SetVisible(visible);
    }
    void Restore() override {
        everShown = true;
        FakeWindow::Restore();
    }
    bool everShown = false;
};

struct ShellRecord {
    std::vector<std::string> boxes;  // "caption: text"
    std::vector<TrackedWindow*> windows;
    int64_t ticks = 0;
    std::vector<uint32_t> sleeps;  // the frame pacer's, in milliseconds; nothing sleeps
};

ShellRecord& Shell();

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Removes a file of the data directory.
    void RemoveData(const std::string& relative);
    std::string DataPath(const std::string& relative) const;
    // The window CreateWindowExA made last with this caption, or null.
    TrackedWindow* MainWindowMade() const;

    AppHooks hooks{};
    std::string root;

private:
    std::filesystem::path previous_;
};

// A shell test on an opened video subsystem: bitmaps and textures need the
// engine it starts.
class VideoShellTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(video->Open(&window, true));
    }
    void TearDown() override {
        video->Close();
        ShellTest::TearDown();
    }

    win32::FakeWindow window{1024, 768};
    std::unique_ptr<VideoSubsystem> video{CreateVideoSubsystem()};
};

}  // namespace app_test
