#include "tests/support/shell/shell_fixture.h"

#include <stdlib.h>

#include "engine/core/camera.h"
#include "engine/core/image/surface.h"
#include "engine/core/kernel.h"
#include "engine/d3d9/driver_entry.h"
#include "framework/app/frame_pacer.h"
#include "framework/app/main_framework.h"
#include "platform/d3d9/gl/gl_direct3d.h"
#include "platform/win32/message_box.h"
#include "platform/win32/messages.h"
#include "platform/win32/module.h"
#include "platform/win32/registry.h"
#include "platform/win32/system_metrics.h"
#include "platform/win32/timer.h"
#include "tests/support/recording_backend.h"
#include "tests/support/surface_pixels.h"
#include "tools/mkdata/data_directory.h"

// After the engine headers: SDL defines RW_SEEK_* macros of its own.
#include "tests/support/offscreen_video.h"

namespace test {

namespace {

ShellRecord gShell;

// Writing the generated data directory was a good part of every shell test's
// set-up, and it comes out the same each time: it is written once a program
// into a folder removed at exit, and each test gets a copy it may change.
class WrittenData {
public:
    WrittenData() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velloran-data-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        root_ = pattern;
        written_ = Mkdata_WriteDataDirectory((root_ / "bin" / "GameData").string());
    }
    ~WrittenData() {
        std::error_code ignored;
        if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
    }
    WrittenData(const WrittenData&) = delete;
    WrittenData& operator=(const WrittenData&) = delete;

    // Copies the written folder `relative` (below the program's folder) over
    // `to`, replacing the files it has and keeping any others.
    bool CopyTo(const std::string& relative, const std::string& to) const {
        if (!written_) return false;
        std::error_code error;
        std::filesystem::copy(root_ / relative, to,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing,
                              error);
        return !error;
    }

private:
    std::filesystem::path root_;
    bool written_ = false;
};

const WrittenData& Written() {
    static const WrittenData data;
    return data;
}

std::unique_ptr<win32::Window> MakeTrackedWindow(const char*, win32::DWORD style, int32_t width,
                                                 int32_t height) {
    auto window = std::make_unique<TrackedWindow>(width, height);
    window->SetFramed((style & win32::WS_POPUP) == 0);
    gShell.windows.push_back(window.get());
    return window;
}

int RecordBox(const char* text, const char* caption, win32::UINT) {
    gShell.boxes.push_back(std::string(caption) + ": " + text);
    return win32::IDOK;
}

int64_t ManualTicks() { return gShell.ticks; }

void RecordSleep(uint32_t milliseconds) { gShell.sleeps.push_back(milliseconds); }

bool FakeClientSize(d3d9::HWND window, uint32_t* width, uint32_t* height) {
    if (!window) return false;
    int32_t w = 0;
    int32_t h = 0;
    static_cast<win32::Window*>(window)->GetClientSize(w, h);
    *width = static_cast<uint32_t>(w);
    *height = static_cast<uint32_t>(h);
    return true;
}

void DrainMessages() {
    win32::MSG message{};
    while (win32::PeekMessageA(&message, nullptr, 0, 0, win32::PM_REMOVE)) {
    }
}

}  // namespace

ShellRecord& Shell() { return gShell; }

void ShellFixture::SetUp() {
    previous_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "velloran-app-XXXXXX").string();
    root = mkdtemp(pattern.data()) ? pattern : std::string();
    ASSERT_FALSE(root.empty());
    ASSERT_TRUE(Written().CopyTo("bin", root + "/bin"));
    win32::SetModuleFileNameForTest((root + "/bin/velloran").c_str());
    win32::SetRegistryFile(root + "/registry.txt");

    gShell = {};
    win32::SetWindowFactory(MakeTrackedWindow);
    win32::SetFakeSystemMetrics(true);
    win32::SetMessageBoxSink(RecordBox);
    win32::SetPerformanceCounterSource(ManualTicks, 1000);
    FramePacer::SetSleep(RecordSleep);

    if (backend_ == ShellBackend::Recording)
        RecordingBackend_Use().script.clientSizeQuery = FakeClientSize;
    else
        ASSERT_TRUE(StartOffscreenVideo()) << SDL_GetError();
    d3d9::Direct3DSetFactory(DeviceFactory());
    RwDxDriver_Install();
    SetRestartRequested(false);
}

void ShellFixture::TearDown() {
    DrainMessages();
    EXPECT_EQ(RwEngine->state, static_cast<uint32_t>(RW_STATE_NONE));
    if (backend_ == ShellBackend::Recording) {
        EXPECT_EQ(d3d9::Recording().liveObjects, 0u);
    }
    d3d9::Direct3DSetFactory(nullptr);
    win32::SetWindowFactory(nullptr);
    win32::SetFakeSystemMetrics(false);
    win32::SetMessageBoxSink(nullptr);
    win32::SetPerformanceCounterSource(nullptr, 0);
    FramePacer::SetSleep(nullptr);
    win32::SetModuleFileNameForTest(nullptr);
    win32::SetRegistryFile("");
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

d3d9::Direct3DFactory ShellFixture::DeviceFactory() const {
    return backend_ == ShellBackend::Recording ? d3d9::Recording_CreateDirect3D
                                               : d3d9::Gl_CreateDirect3D;
}

bool ShellFixture::RestoreData() { return Written().CopyTo("bin/GameData", DataPath("")); }

void ShellFixture::RemoveData(const std::string& relative) {
    std::filesystem::remove(DataPath(relative));
}

std::string ShellFixture::DataPath(const std::string& relative) const {
    return root + "/bin/GameData/" + relative;
}

TrackedWindow* ShellFixture::MainWindowMade() const {
    for (auto it = gShell.windows.rbegin(); it != gShell.windows.rend(); ++it)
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
