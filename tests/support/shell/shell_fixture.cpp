#include "tests/support/shell/shell_fixture.h"

#include <filesystem>

#include "engine/core/camera.h"
#include "engine/core/image/surface.h"
#include "engine/core/kernel.h"
#include "framework/app/app_ui_hooks.h"
#include "framework/app/game_hooks.h"
#include "framework/app/main_framework.h"
#include "framework/app/win_main.h"
#include "platform/win32/window.h"
#include "tests/support/file_fixture.h"
#include "tests/support/recording_backend.h"
#include "tests/support/shell/data_copy.h"
#include "tests/support/shell/loading_pictures.h"
#include "tests/support/surface_pixels.h"

// After the engine headers: SDL defines RW_SEEK_* macros of its own.
#include "tests/support/offscreen_video.h"

namespace test {

namespace {

// The program's copy of the data the build writes once
// (tests/support/test_data), made at its first test and removed when it
// ends. Each test starts from a copy equal to the written data, which it may
// change: bringing it back costs only what the tests before changed.
struct ProgramFolder {
    TempTree tree;
    DataCopy data{VELLORAN_TEST_DATA, tree.root()};
};

ProgramFolder& Folder() {
    static ProgramFolder folder;
    return folder;
}

}  // namespace

void ShellFixture::SetUp() {
    root = Folder().tree.root();
    ASSERT_FALSE(root.empty());
    ASSERT_TRUE(Folder().data.Sync());
    seams_.emplace(root, backend_);
    ASSERT_TRUE(seams_->Installed()) << SDL_GetError();
}

void ShellFixture::TearDown() {
    SetGameHooks(nullptr);
    SetAppUiHooks(nullptr);
    EXPECT_EQ(RwEngine->state, static_cast<uint32_t>(RW_STATE_NONE));
    if (backend_ == ShellBackend::Recording) {
        EXPECT_EQ(d3d9::Recording().liveObjects, 0u);
    }
    seams_.reset();
}

d3d9::Direct3DFactory ShellFixture::DeviceFactory() const { return ShellDeviceFactory(backend_); }

int ShellFixture::RunProgramUpdatingThrough(SessionUpdate update, SessionUpdate* programUpdate) {
    GameHooks hooks = GetGameHooks();
    *programUpdate = hooks.updateGameSession;
    hooks.updateGameSession = update;
    SetGameHooks(&hooks);
    testing::internal::CaptureStderr();
    const int status = WinMain(nullptr, nullptr, "", win32::SW_SHOWNORMAL);
    programStderr = testing::internal::GetCapturedStderr();
    return status;
}

bool ShellFixture::RestoreData() { return Folder().data.Sync("bin/GameData"); }

void ShellFixture::RemoveData(const std::string& relative) {
    std::filesystem::remove(DataPath(relative));
}

void ShellFixture::LeaveOutLoadingPictures() { RemoveLoadingPictures(DataPath("")); }

std::string ShellFixture::DataPath(const std::string& relative) const {
    return root + "/bin/GameData/" + relative;
}

TrackedWindow* ShellFixture::MainWindowMade() const {
    for (auto it = Shell().windows.rbegin(); it != Shell().windows.rend(); ++it)
        if ((*it)->IsFramed()) return *it;
    return nullptr;
}

std::vector<uint32_t> ShellFixture::ReadMainFrame(int32_t* width) const {
    const MainFramework* app = GetApplication();
    RwSurface* raster = app && app->mainCamera ? app->mainCamera->frameBuffer : nullptr;
    if (!raster) return {};
    *width = raster->width;
    return ReadSurfaceRgb(raster);
}

}  // namespace test
