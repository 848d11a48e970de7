#pragma once

// The application in-process (tests/support's shell on the recording device)
// with the game's fakes in the hook records.

#include <gtest/gtest.h>

#include <memory>

#include "framework/app/app_ui_hooks.h"
#include "framework/app/game_hooks.h"
#include "framework/app/video_subsystem.h"
#include "game/fakes/fake_game.h"
#include "game/fakes/fake_log.h"
#include "platform/win32/fake_window.h"
#include "tests/support/recording_backend.h"
#include "tests/support/shell/shell_fixture.h"
#include "tools/mkdata/data_directory.h"

namespace app_test {

using test::Shell;
using test::ShellRecord;
using test::TrackedWindow;

class ShellTest : public test::ShellFixture {
protected:
    explicit ShellTest(test::ShellBackend backend = test::ShellBackend::Recording)
        : ShellFixture(backend) {}
    void SetUp() override;
    void TearDown() override;

    GameHooks hooks{};
    AppUiHooks uiHooks{};
};

// Runs the program's entry as the executable does; its exit code.
int Entry();

// A shell test on an opened video subsystem: bitmaps and textures need the
// engine it starts.
class VideoShellTest : public ShellTest {
protected:
    explicit VideoShellTest(test::ShellBackend backend = test::ShellBackend::Recording)
        : ShellTest(backend) {}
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
