#include "tests/support/shell/shell_fixture.h"

#include <stdlib.h>

#include <filesystem>

#include "engine/core/camera.h"
#include "engine/core/image/surface.h"
#include "engine/core/kernel.h"
#include "framework/app/main_framework.h"
#include "tests/support/recording_backend.h"
#include "tests/support/surface_pixels.h"

// After the engine headers: SDL defines RW_SEEK_* macros of its own.
#include "tests/support/offscreen_video.h"

namespace test {

namespace {

// Copies the folder `relative` (below the program's folder) of the data the
// build writes once (tests/support/test_data) over `to`, replacing the files
// it has and keeping any others. Each test gets a copy it may change.
bool CopyWritten(const std::string& relative, const std::string& to) {
    std::error_code error;
    std::filesystem::copy(std::filesystem::path(VELLORAN_TEST_DATA) / relative, to,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing,
                          error);
    return !error;
}

}  // namespace

void ShellFixture::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velloran-app-XXXXXX").string();
    root = mkdtemp(pattern.data()) ? pattern : std::string();
    ASSERT_FALSE(root.empty());
    ASSERT_TRUE(CopyWritten("bin", root + "/bin"));
    seams_.emplace(root, backend_);
    ASSERT_TRUE(seams_->Installed()) << SDL_GetError();
}

void ShellFixture::TearDown() {
    EXPECT_EQ(RwEngine->state, static_cast<uint32_t>(RW_STATE_NONE));
    if (backend_ == ShellBackend::Recording) {
        EXPECT_EQ(d3d9::Recording().liveObjects, 0u);
    }
    seams_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

d3d9::Direct3DFactory ShellFixture::DeviceFactory() const { return ShellDeviceFactory(backend_); }

bool ShellFixture::RestoreData() { return CopyWritten("bin/GameData", DataPath("")); }

void ShellFixture::RemoveData(const std::string& relative) {
    std::filesystem::remove(DataPath(relative));
}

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
