/*
 * Swaps the platform's replaceable functions for fakes and puts the defaults back when the owner
 * goes. The fakes are free functions, so tests and fakes meet in one global record, emptied before
 * any fake is installed. Teardown restores defaults rather than whatever was set before, so two
 * owners must not overlap.
 */
#include "tests/support/shell/program_seams.h"

#include <memory>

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

// After the engine headers: SDL defines RW_SEEK_* macros of its own.
#include "tests/support/offscreen_video.h"

namespace test {

namespace {

ShellRecord gShell;

std::unique_ptr<win32::Window> MakeTrackedWindow(const char*, win32::DWORD style, int32_t width,
                                                 int32_t height) {
    auto window = std::make_unique<TrackedWindow>(width, height);
    // A style without WS_POPUP counts as framed, which is what ShellFixture::MainWindowMade looks
    // for.
    window->SetFramed((style & win32::WS_POPUP) == 0);
    // The record only borrows the pointer: the caller owns the window, so an entry is good only
    // while that window lives.
    gShell.windows.push_back(window.get());
    return window;
}

// Answers OK at once, so a run never waits for someone to press a button.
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

}  // namespace

// Messages are taken off the queue and dropped without being dispatched, hence the empty loop
// body.
void DrainMessages() {
    win32::MSG message{};
    while (win32::PeekMessageA(&message, nullptr, 0, 0, win32::PM_REMOVE)) {
    }
}

ShellRecord& Shell() { return gShell; }

ProgramSeams::ProgramSeams(const std::string& folder, ShellBackend backend, ShellClock clock)
    : previous_(std::filesystem::current_path()) {
    win32::SetModuleFileNameForTest((folder + "/bin/velloran").c_str());
    win32::SetRegistryFile(folder + "/registry.txt");

    gShell = {};
    win32::SetWindowFactory(MakeTrackedWindow);
    win32::SetFakeSystemMetrics(true);
    win32::SetMessageBoxSink(RecordBox);
    // Null puts back the monotonic clock and the thread's sleep.
    const bool manual = clock == ShellClock::Manual;
    // At 1000 counts a second a tick is a millisecond: adding 250 to Shell().ticks passes a
    // quarter of a second.
    win32::SetPerformanceCounterSource(manual ? ManualTicks : nullptr, 1000);
    FramePacer::SetSleep(manual ? RecordSleep : nullptr);

    // When the video fails to start, the constructor still completes with installed_ false, so the
    // destructor runs and undoes the seams set above.
    if (backend == ShellBackend::Recording)
        RecordingBackend_Use().script.clientSizeQuery = FakeClientSize;
    else if (!StartOffscreenVideo())
        return;
    d3d9::Direct3DSetFactory(ShellDeviceFactory(backend));
    RwDxDriver_Install();
    SetRestartRequested(false);
    installed_ = true;
}

ProgramSeams::~ProgramSeams() {
    // Messages left by this run, a quit among them, would otherwise reach the next program in the
    // process.
    DrainMessages();
    d3d9::Direct3DSetFactory(nullptr);
    win32::SetWindowFactory(nullptr);
    win32::SetFakeSystemMetrics(false);
    win32::SetMessageBoxSink(nullptr);
    win32::SetPerformanceCounterSource(nullptr, 0);
    FramePacer::SetSleep(nullptr);
    win32::SetModuleFileNameForTest(nullptr);
    win32::SetRegistryFile("");
    std::filesystem::current_path(previous_);
}

d3d9::Direct3DFactory ShellDeviceFactory(ShellBackend backend) {
    return backend == ShellBackend::Recording ? d3d9::Recording_CreateDirect3D
                                              : d3d9::Gl_CreateDirect3D;
}

}  // namespace test
