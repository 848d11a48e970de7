/*
 * Drives the main window with Win32 messages and checks what its handler does to the window's
 * size, the application's pause state, painting and closing. The fixture builds a real window and
 * a MainFramework, links them through the window's user data, and puts two recorders in the global
 * sound and music pointers. A sent message is handled before the call returns, so a check can
 * follow it directly, while a posted one waits for the message pump.
 */
#include <gtest/gtest.h>

#include "framework/app/main_framework.h"
#include "framework/app/main_window.h"
#include "framework/app/movie_player.h"
#include "framework/app/null_sound_manager.h"
#include "framework/app/video_subsystem.h"
#include "framework/services/frame_timer.h"
#include "platform/d3d9/recording/recording.h"
#include "tests/framework/app/shell_fixture.h"
#include "tests/support/file_fixture.h"
#include "tests/support/movie_data.h"

namespace app_test {
namespace {

// Records what the shell pauses.
class PauseRecorder : public NullSoundManager {
public:
    void SetPaused(bool value) override { paused = value; }
    bool paused = false;
};

// Fills in the whole music interface with inert answers, so that pausing is the one call that
// leaves a trace.
class MusicPauseRecorder : public MusicInterface {
public:
    OggInterface* OpenStream(const char*) override { return nullptr; }
    void SetPaused(bool value) override { paused = value; }
    void SetVolume(float) override {}
    float GetVolume() override { return 0.0f; }
    bool paused = false;
};

class MainWindowTest : public ShellTest {
protected:
    // The class must be registered before a window of it can be created. The application goes into
    // the window's user data, where the window's messages can reach it, and has its timer by then
    // because pausing and resuming affect the frame time.
    void SetUp() override {
        ShellTest::SetUp();
        MyRegisterClass(nullptr);
        ASSERT_TRUE(CreateMainWindow(nullptr, win32::SW_SHOWNORMAL));
        window = GetMainWindow();
        app = CreateMainFramework("");
        app->frameTimer = CreateFrameTimer();
        win32::SetWindowLongPtrA(window, win32::GWL_USERDATA, reinterpret_cast<intptr_t>(app));
        gSoundInterface = &sound;
        gMusicManager = &music;
    }
    // The window holds a raw pointer to the application, so it is destroyed while the application
    // still exists. The globals point at members of this fixture and are cleared before those go
    // away.
    void TearDown() override {
        gSoundInterface = nullptr;
        gMusicManager = nullptr;
        win32::DestroyWindow(window);
        app->Shutdown();
        delete app;
        ShellTest::TearDown();
    }
    win32::LRESULT Send(win32::UINT message, win32::WPARAM wParam, win32::LPARAM lParam = 0) {
        return win32::SendMessageA(window, message, wParam, lParam);
    }

    win32::HWND window = nullptr;
    MainFramework* app = nullptr;
    PauseRecorder sound;
    MusicPauseRecorder music;
};

TEST_F(MainWindowTest, DraggedEdgesKeepTheClientAreaAtFourToThree) {
    // The fake frame: 2 x 8 wide, 2 x 8 + 23 high.
    const struct {
        // The dragged edge decides which side is kept. With WMSZ_LEFT the width 816 leaves 800 of
        // client area, so the height becomes 600 + 39 = 639. With WMSZ_TOP the height 639 leaves
        // 600, so the width becomes 800 + 16 = 816. A top corner keeps the width and moves the top
        // edge: 1000 - 639 = 361.
        win32::WPARAM edge;
        win32::RECT before;
        win32::RECT after;
    } cases[] = {
        {win32::WMSZ_LEFT, {0, 0, 816, 100}, {0, 0, 816, 639}},
        {win32::WMSZ_BOTTOMRIGHT, {10, 10, 1026, 20}, {10, 10, 1026, 799}},
        {win32::WMSZ_TOP, {0, 0, 10, 639}, {0, 0, 816, 639}},
        {win32::WMSZ_BOTTOM, {5, 5, 10, 1244}, {5, 5, 1621, 1244}},
        {win32::WMSZ_TOPLEFT, {0, 0, 816, 1000}, {0, 361, 816, 1000}},
        {win32::WMSZ_TOPRIGHT, {0, 0, 1616, 2000}, {0, 761, 1616, 2000}},
    };
    for (const auto& c : cases) {
        win32::RECT rect = c.before;
        // The handler rewrites the rectangle behind lParam in place, and TRUE reports that it did.
        // A copy is passed so the table stays constant.
        EXPECT_EQ(Send(win32::WM_SIZING, c.edge, reinterpret_cast<win32::LPARAM>(&rect)), TRUE);
        EXPECT_EQ(rect.left, c.after.left) << c.edge;
        EXPECT_EQ(rect.top, c.after.top) << c.edge;
        EXPECT_EQ(rect.right, c.after.right) << c.edge;
        EXPECT_EQ(rect.bottom, c.after.bottom) << c.edge;
    }
    win32::MINMAXINFO limits{};
    Send(win32::WM_GETMINMAXINFO, 0, reinterpret_cast<win32::LPARAM>(&limits));
    // The smallest window is a client area of 800 x 600 plus the frame.
    EXPECT_EQ(limits.ptMinTrackSize.x, 816);
    EXPECT_EQ(limits.ptMinTrackSize.y, 639);
}

TEST_F(MainWindowTest, PausesAndTheirTimeStayOutOfTheFrameTime) {
    Send(win32::WM_SIZE, win32::SIZE_MINIMIZED);
    EXPECT_TRUE(app->inactive);
    EXPECT_TRUE(sound.paused);
    EXPECT_TRUE(music.paused);
    Send(win32::WM_ACTIVATE, win32::WA_ACTIVE);
    EXPECT_FALSE(app->inactive);
    EXPECT_FALSE(sound.paused);
    EXPECT_FALSE(music.paused);

    Send(win32::WM_ACTIVATE, win32::WA_INACTIVE);
    EXPECT_TRUE(app->inactive);
    Shell().ticks += 5000;  // five seconds away
    Send(win32::WM_ACTIVATE, win32::WA_ACTIVE);
    // The 5000 ticks spent inactive must not count. Only the 20 after the return do, which makes
    // 0.02 seconds.
    Shell().ticks += 20;
    EXPECT_FLOAT_EQ(app->UpdateTime(), 0.02f);

    // A drag pauses until a click; a maximise and restore end it too.
    Send(win32::WM_ENTERSIZEMOVE, 0);
    EXPECT_TRUE(app->inactive);
    Send(win32::WM_LBUTTONDOWN, 0);
    EXPECT_FALSE(app->inactive);
    Send(win32::WM_ENTERMENULOOP, 0);
    Send(win32::WM_SIZE, win32::SIZE_MAXIMIZED);
    EXPECT_FALSE(app->inactive);
    Send(win32::WM_ENTERSIZEMOVE, 0);
    Send(win32::WM_SIZE, win32::SIZE_RESTORED);
    EXPECT_FALSE(app->inactive);
}

TEST_F(MainWindowTest, WhileAMoviePlaysPaintingPresentsNothingOfTheEngine) {
    // Held at its first frame, the movie plays on however long a loaded
    // machine takes between the waits.
    const test::ManualMovieClock clock;
    // The application owns the video, so a failed check leaves its shutdown
    // nothing freed to close.
    app->video = CreateVideoSubsystem();
    ASSERT_TRUE(app->video->Open(window, true));
    ASSERT_TRUE(app->video->CreateRasters());
    test::TempTree tree;
    const std::string movie = tree.path("movie.bik").string();
    ASSERT_TRUE(test::WriteSolidMovie(movie, {32, 32, 30, 15, 0}));
    MovieInit(window);
    ASSERT_TRUE(PlayMovie(movie.c_str()));
    // The player's own wait, until the movie thread has opened the movie.
    for (int wait = 0; wait < 5000 && GetMovieStatus() == 1; ++wait) WaitForMovie(1);
    ASSERT_EQ(GetMovieStatus(), 2);
    // Drops what the set-up and the movie have presented so far, so the counts below start from
    // zero.
    d3d9::Recording().log.Clear();
    Send(win32::WM_PAINT, 0);
    EXPECT_EQ(d3d9::Recording().log.Count("Present"), 0u);
    EXPECT_TRUE(StopMovie());
    MovieShutdown();
    Send(win32::WM_PAINT, 0);  // without the movie the engine's frame shows
    EXPECT_EQ(d3d9::Recording().log.Count("Present"), 1u);
}

TEST_F(MainWindowTest, CloseDestroysTheWindowAndQuits) {
    // Posted rather than sent, so that PumpMessages takes it from the queue and its return value
    // shows the quit.
    win32::PostMessageA(window, win32::WM_CLOSE, 0, 0);
    EXPECT_EQ(app->PumpMessages(), 1);
    EXPECT_FALSE(win32::IsWindow(window));
}

}  // namespace
}  // namespace app_test
