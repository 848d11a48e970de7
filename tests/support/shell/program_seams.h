#pragma once

// The seams that run the program in-process, installed for their owner's
// lifetime: the executable's path in a program folder (the data directory
// beside it), the registry file there, fake windows and fixed metrics,
// message boxes recorded, a manual performance counter and a frame pacer that
// never sleeps (or the real clock and sleeps), and the device backend: the
// recording device, or OpenGL on SDL's offscreen video driver whose frames
// can be read back. Used by the shell tests' fixture and by benchmarks of the
// whole program.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/win32/fake_window.h"

namespace test {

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
    int64_t ticks = 0;             // the counter's, in milliseconds
    std::vector<uint32_t> sleeps;  // the frame pacer's, in milliseconds; nothing sleeps
};

ShellRecord& Shell();

enum class ShellBackend { Recording, OpenGl };

// Manual: the counter moves only with Shell().ticks and the pacer's sleeps
// are recorded, not slept. Real: the monotonic clock and the thread's
// sleeps, for benchmarks of what the loop costs as it runs. The pacer reads
// the counter's frequency when it is made, so the clock is chosen before
// the program starts.
enum class ShellClock { Manual, Real };

// What makes the backend's device.
d3d9::Direct3DFactory ShellDeviceFactory(ShellBackend backend);

// Takes every message waiting in the queue, a quit asked for included.
void DrainMessages();

class ProgramSeams {
public:
    // The program as if started from `folder`/bin/velloran; the record is
    // emptied.
    ProgramSeams(const std::string& folder, ShellBackend backend,
                 ShellClock clock = ShellClock::Manual);
    // Drains the message queue and puts every seam back, the current folder
    // too.
    ~ProgramSeams();
    ProgramSeams(const ProgramSeams&) = delete;
    ProgramSeams& operator=(const ProgramSeams&) = delete;

    // False when the OpenGL backend's video could not start.
    bool Installed() const { return installed_; }

private:
    std::filesystem::path previous_;
    bool installed_ = false;
};

}  // namespace test
