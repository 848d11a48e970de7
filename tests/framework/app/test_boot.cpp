/*
 * Runs the whole program from start to shutdown against fakes and checks what it leaves behind:
 * the fakes' log, the message boxes, the recorded device calls, stderr and the globals. Most cases
 * set FakeGame_Setup or the hooks first, then call Entry and judge its result, 0 after a quit and
 * 2 after a failed start. The last two cases make the framework, the window and the boot by hand
 * so that they can look inside the application, and so they must also destroy the window, call
 * Shutdown and delete the application themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "framework/app/main_framework.h"
#include "framework/app/main_window.h"
#include "framework/app/screen_manager.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/video_subsystem.h"
#include "framework/app/win_main.h"
#include "framework/services/settings.h"
#include "framework/ui/popup_queue.h"
#include "game/fakes/fake_screen.h"
#include "tests/framework/app/shell_fixture.h"

namespace app_test {
namespace {

// Whole lines are compared, so "1 Render" does not also count "11 Render".
int Count(const std::string& line) {
    const auto& lines = FakeLog_Lines();
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// The tests' data leaves the logo movie out, and a boot that gets as far as
// the movie names it: that line is not the case's own.
std::string WithoutLogoMovieLine(const std::string& errors) {
    // Each kept line gets its newline back, even a last one that had none, so a caller can count
    // lines by counting newlines.
    std::istringstream lines(errors);
    std::string kept;
    for (std::string line; std::getline(lines, line);)
        if (line.find("titlecut_logo.bik") == std::string::npos) kept += line + '\n';
    return kept;
}

// A line that was never logged gives the log's size, which is past every real index. On the left
// of a less-than check a missing line therefore fails the case.
size_t IndexOf(const std::string& line) {
    const auto& lines = FakeLog_Lines();
    return static_cast<size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

// The real popup queue with its start, frames and end in the fakes' log.
class RecordedQueue : public PopupQueue {
public:
    // The line has the same "id event" form as the fake screens' own, so the queue can be placed
    // among them by its position in the log. It is added before the base destructor runs.
    ~RecordedQueue() override { FakeLog_Add("13 deleted"); }
    bool Init() override {
        FakeLog_Add("13 Init");
        return PopupQueue::Init();
    }
    bool Render() override {
        FakeLog_Add("13 Render");
        return PopupQueue::Render();
    }
};

// Every other id still goes to the fake game's own factory. A case that wants the queue recorded
// puts this into hooks.createScreen and calls SetGameHooks before Entry.
Screen* CreateScreenRecordingTheQueue(int id) {
    if (id == ScreenId::PopupQueue) return new RecordedQueue();
    return FakeGame_Hooks().createScreen(id);
}

TEST_F(ShellTest, AMissingBootFileEndsTheProgramWithItsName) {
    const struct {
        const char* removed;
        const char* named;
        const char* why;  // the line before the boot's own, naming the file and why; or null
    } cases[] = {
        {"Misc/language.dat", "Misc\\language.dat",
         "Misc\\language.dat\": No such file or directory.\n"},
        {"Misc/texturestyleguide.xml", "Misc/texturestyleguide.xml", nullptr},
        {"Misc/materialstyleguide.xml", "Misc/materialstyleguide.xml", nullptr},
    };
    // RestoreData brings back the file the round before removed, so exactly one is missing at a
    // time. The log is cleared each round too, so the count after the loop covers the last case
    // alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.removed);
        ASSERT_TRUE(RestoreData());
        RemoveData(c.removed);
        Shell().boxes.clear();
        FakeLog_Clear();
        testing::internal::CaptureStderr();
        EXPECT_EQ(Entry(), 2);
        const std::string errors = WithoutLogoMovieLine(testing::internal::GetCapturedStderr());
        EXPECT_NE(errors.find(c.named), std::string::npos) << errors;
        // One line is the boot's own. The text table adds a second before it, which is why only
        // the case with a reason expects two.
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), c.why ? 2 : 1) << errors;
        if (c.why) {
            // A search from the back limited to position 0 can match only at the start, so this is
            // a test for a prefix.
            EXPECT_EQ(errors.rfind("Cannot load the text table \"", 0), 0u) << errors;
            EXPECT_NE(errors.find(c.why), std::string::npos) << errors;
        }
        ASSERT_EQ(Shell().boxes.size(), 1u);
        EXPECT_EQ(Shell().boxes[0].rfind("Velloran: ", 0), 0u);
        EXPECT_NE(Shell().boxes[0].find(c.named), std::string::npos);
        ASSERT_NE(MainWindowMade(), nullptr);
        // The window is made before the files are read but shown only later, so a failed boot must
        // leave it unseen, with the engine, the sound and the application gone again.
        EXPECT_FALSE(MainWindowMade()->everShown);
        EXPECT_EQ(RwEngine->state, static_cast<uint32_t>(RW_STATE_NONE));
        EXPECT_EQ(gSoundInterface, nullptr);
        EXPECT_EQ(GetApplication(), nullptr);
    }
    // Only the last file is read after the game's company and session exist.
    EXPECT_EQ(Count("CreateCompanyAndTables"), 0);
}

TEST_F(ShellTest, RunBuildsTheScreensRunsFramesAndShutsDownInOrder) {
    FakeGame_Setup().quitAtFrame = 5;
    hooks.createScreen = CreateScreenRecordingTheQueue;
    SetGameHooks(&hooks);
    EXPECT_EQ(Entry(), 0);
    EXPECT_TRUE(Shell().boxes.empty());
    ASSERT_NE(MainWindowMade(), nullptr);
    EXPECT_TRUE(MainWindowMade()->everShown);

    // Gathers the ids in the order the screens started: "13 Init" gives "13". The expected list is
    // thus the start order itself, and a screen started twice or out of turn breaks the match.
    std::vector<std::string> inits;
    for (const std::string& line : FakeLog_Lines())
        if (line.ends_with(" Init")) inits.push_back(line.substr(0, line.find(' ')));
    EXPECT_EQ(inits, (std::vector<std::string>{"13", "7", "14", "15", "8", "32768", "1", "6", "3",
                                               "2", "12", "10", "11", "32792", "4", "19"}));
    EXPECT_EQ(Count("3 Update 1.000"), 1);
    EXPECT_EQ(Count("12 Update 1.000"), 1);
    EXPECT_EQ(Count("4 OnActivate 1"), 1);
    EXPECT_EQ(Count("19 OnActivate 1"), 1);
    EXPECT_EQ(Count("1 OnActivate 1"), 1);  // the title mode
    EXPECT_EQ(Count("1 Render"), 5);
    // The queue starts itself shown and on top: its boxes are drawn and
    // answered in every mode.
    EXPECT_EQ(Count("13 Render"), 5);
    // Two clearing presents, the loading screen's 91 frames of fade-in and 5 frames.
    EXPECT_EQ(d3d9::Recording().log.Count("Present"), 98u);

    // The shared shop resources go while the title screen still exists, the screens go before the
    // queue, and the queue goes before the session, the company and the interface context, in that
    // order.
    const size_t released = IndexOf("ShopScene ReleaseSharedResources");
    const size_t queueDeleted = IndexOf("13 deleted");
    EXPECT_LT(released, IndexOf("1 deleted"));
    EXPECT_LT(IndexOf("1 deleted"), queueDeleted);
    EXPECT_LT(IndexOf("7 deleted"), queueDeleted);
    EXPECT_LT(queueDeleted, IndexOf("DestroyGameSession"));
    EXPECT_LT(IndexOf("DestroyGameSession"), IndexOf("DestroyCompany"));
    EXPECT_LT(IndexOf("DestroyCompany"), IndexOf("DestroyUiContext"));
    EXPECT_EQ(GetApplication(), nullptr);
}

// The shadow cameras' depth surfaces (256 and the halved 128) are made at
// boot, and everything the device made is released by the shutdown.
TEST_F(ShellTest, TheBootMakesTheShadowResourcesAndShutdownReleasesThem) {
    FakeGame_Setup().quitAtFrame = 2;
    EXPECT_EQ(Entry(), 0);
    // Counts the calls that name the side twice in a row, as width and height. The spaces around
    // the numbers keep "128" from matching inside a longer number. These are calls made during the
    // run; the check on liveObjects below is what shows their release.
    const auto depthSurfaces = [](const std::string& side) {
        const auto& lines = d3d9::Recording().log.Lines();
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.starts_with("CreateDepthStencilSurface ") &&
                   line.find(" " + side + " " + side + " ") != std::string::npos;
        });
    };
    EXPECT_EQ(depthSurfaces("256"), 1);
    EXPECT_EQ(depthSurfaces("128"), 1);
    EXPECT_EQ(d3d9::Recording().liveObjects, 0u);
}

TEST_F(ShellTest, AScreenThatCannotStartEndsTheProgram) {
    // The start order in the case above is 13, 7, 14, 15, 8 and then 32768, with 1 after it. So
    // the title screen must never start, while the failed screen and those made before it are each
    // deleted once. Screen 5 logs no Init in a full run, yet it has been made by this point and
    // must go as well.
    FakeGame_Setup().failInitId = ScreenId::Organiser;
    hooks.createScreen = CreateScreenRecordingTheQueue;
    SetGameHooks(&hooks);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Entry(), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("screen 32768"), std::string::npos);
    ASSERT_EQ(Shell().boxes.size(), 1u);
    EXPECT_EQ(Count("1 Init"), 0);
    EXPECT_EQ(Count("32768 deleted"), 1);
    for (const char* made :
         {"13 deleted", "7 deleted", "14 deleted", "15 deleted", "8 deleted", "5 deleted"})
        EXPECT_EQ(Count(made), 1) << made;
}

TEST_F(ShellTest, TheRestartFlagBootsAgain) {
    // The first run ends after one frame for the restart, the second by a quit.
    FakeGame_Setup().quitAtFrame = 2;
    // The flag is set before the first boot and must be used up by it: two companies made show the
    // second boot, and a cleared flag shows why there is no third.
    SetRestartRequested(true);
    EXPECT_EQ(Entry(), 0);
    EXPECT_EQ(Count("CreateCompanyAndTables"), 2);
    EXPECT_FALSE(IsRestartRequested());
}

TEST_F(ShellTest, LoadingPicturesAreCountedUntilTheFirstGapAndTheTalkRootIsKept) {
    // Picture 3 is left out, so the count stops at 2 although picture 4 exists.
    for (int n : {1, 2, 4})
        std::ofstream(DataPath("Misc/Textures/tex_load_shopscreen" + std::to_string(n) + ".jpg"))
            << "picture";
    std::ofstream(DataPath("Misc/Talk.xml")) << "<?xml version=\"1.0\"?>\n<talk><speak/></talk>\n";
    // The order matters: the window class is registered before the window is made, and the boot
    // needs both the framework and the window's handle. Main_Entry gives 1 when the boot succeeds.
    MyRegisterClass(nullptr);
    MainFramework* app = CreateMainFramework("");
    ASSERT_TRUE(CreateMainWindow(nullptr, win32::SW_SHOWNORMAL));
    win32::HWND window = GetMainWindow();
    ASSERT_EQ(app->Main_Entry(window), 1);
    EXPECT_EQ(app->loadingPictureCount, 2);
    ASSERT_NE(app->talkRoot, nullptr);
    EXPECT_NE(app->talkRoot->FindNode("speak", true), nullptr);

    // A resize scales the interface, resizes the screens and re-binds the camera.
    app->screens->AddChild(new FakeScreen(ScreenId::Title));
    // With the frame buffer taken away first, finding the video's raster there afterwards can only
    // be the work of the resize.
    app->mainCamera->frameBuffer = nullptr;
    EXPECT_FALSE(app->OnResize(1600, 1200));
    EXPECT_FLOAT_EQ(GetUiScale(), 2.0f);
    EXPECT_EQ(Count("1 OnResize 1600x1200"), 1);
    EXPECT_EQ(app->mainCamera->frameBuffer, app->video->GetFrameRaster());
    EXPECT_EQ(app->video->GetWidth(), 1600);

    win32::DestroyWindow(window);
    EXPECT_EQ(app->Shutdown(), 0);
    delete app;
}

// Volumes run from 0 to 100: one outside is named as the video keys are and
// held at the nearer end.
TEST_F(ShellTest, AVolumeOutsideItsRangeIsNamedAndHeldAtItsEnd) {
    const struct {
        const char* settings;
        float music, sfx;
        const char* named;  // after the file's name; empty: nothing said
    } cases[] = {
        {"Music=-2147483648\nSfx=250\n", 0.0f, 1.0f,
         "[Sound] Music=-2147483648 lies outside 0 to 100; 0 is used instead.\n"
         "Settings file \"%s\": [Sound] Sfx=250 lies outside 0 to 100; 100 is used instead.\n"},
        {"Music=40\nSfx=0\n", 0.4f, 0.0f, ""},
    };
    // The first case goes past both ends: the lowest 32-bit integer is held at 0 and 250 at 100,
    // which reads as 1.0. The second stays inside, where 40 becomes 0.4 and nothing may be said.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        // Truncating drops the lines of the case before, and the file is written before the
        // application is made so that this boot reads it.
        std::ofstream(root + "/bin/skorrel.ini", std::ios::trunc) << "[Sound]\n" << c.settings;
        MyRegisterClass(nullptr);
        MainFramework* app = CreateMainFramework("");
        ASSERT_TRUE(CreateMainWindow(nullptr, win32::SW_SHOWNORMAL));
        win32::HWND window = GetMainWindow();
        testing::internal::CaptureStderr();
        ASSERT_EQ(app->Main_Entry(window), 1);
        const std::string said = testing::internal::GetCapturedStderr();
        // The table leaves out the opening of the first message, which is put back here. An empty
        // entry stays empty, and the comparison below then requires that the boot write nothing at
        // all to stderr.
        std::string named = *c.named ? "Settings file \"%s\": " + std::string(c.named) : "";
        // Replaces each "%s" in turn until none is left. The path itself must not contain "%s", or
        // the search would find it again and never end.
        for (size_t at; (at = named.find("%s")) != std::string::npos;)
            named.replace(at, 2, GetSettingsPath());
        EXPECT_EQ(said, named);
        ASSERT_NE(gSoundInterface, nullptr);
        EXPECT_FLOAT_EQ(gSoundInterface->GetMusicVolume(), c.music);
        EXPECT_FLOAT_EQ(gSoundInterface->GetSfxVolume(), c.sfx);
        win32::DestroyWindow(window);
        EXPECT_EQ(app->Shutdown(), 0);
        delete app;
    }
}

}  // namespace
}  // namespace app_test
