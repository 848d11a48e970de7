#include "tests/framework/app/shell_fixture.h"

#include "engine/core/kernel.h"
#include "framework/app/app_context.h"
#include "framework/app/main_framework.h"

namespace app_test {

namespace {

ShellRecord gShell;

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

void ShellTest::SetUp() {
    previous_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "velloran-app-XXXXXX").string();
    root = mkdtemp(pattern.data()) ? pattern : std::string();
    ASSERT_FALSE(root.empty());
    ASSERT_TRUE(Mkdata_WriteDataDirectory(root + "/bin/GameData"));
    win32::SetModuleFileNameForTest((root + "/bin/velloran").c_str());
    win32::SetRegistryFile(root + "/registry.txt");

    gShell = {};
    win32::SetWindowFactory(MakeTrackedWindow);
    win32::SetFakeSystemMetrics(true);
    win32::SetMessageBoxSink(RecordBox);
    win32::SetPerformanceCounterSource(ManualTicks, 1000);

    test::RecordingBackend_Use().script.clientSizeQuery = FakeClientSize;
    RwDxDriver_Install();

    FakeGame_Setup() = {};
    hooks = FakeGame_Hooks();
    SetAppHooks(&hooks);
    FakeLog_SetRecording(true);
    FakeLog_Clear();
    SetRestartRequested(false);
}

void ShellTest::TearDown() {
    DrainMessages();
    EXPECT_EQ(RwEngine->state, static_cast<uint32_t>(RW_STATE_NONE));
    EXPECT_EQ(d3d9::Recording().liveObjects, 0u);
    FakeLog_SetRecording(false);
    FakeLog_Clear();
    AppContext_Reset();
    SetAppHooks(nullptr);
    win32::SetWindowFactory(nullptr);
    win32::SetFakeSystemMetrics(false);
    win32::SetMessageBoxSink(nullptr);
    win32::SetPerformanceCounterSource(nullptr, 0);
    win32::SetModuleFileNameForTest(nullptr);
    win32::SetRegistryFile("");
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

void ShellTest::RemoveData(const std::string& relative) {
    std::filesystem::remove(DataPath(relative));
}

std::string ShellTest::DataPath(const std::string& relative) const {
    return root + "/bin/GameData/" + relative;
}

TrackedWindow* ShellTest::MainWindowMade() const {
    for (auto it = gShell.windows.rbegin(); it != gShell.windows.rend(); ++it)
        if ((*it)->IsFramed()) return *it;
    return nullptr;
}

}  // namespace app_test
