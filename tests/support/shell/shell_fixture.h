#pragma once

// The application in-process: a fake window factory and fixed metrics, a
// program in a temporary folder beside the data directory mkdata writes, a
// manual counter and a message-box sink, on the device backend the test
// chooses: the recording device, or OpenGL on SDL's offscreen video driver
// whose frames can be read back. It fills no hooks: a test installs the
// game's (the program's boot function or the fakes).

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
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
    int64_t ticks = 0;
    std::vector<uint32_t> sleeps;  // the frame pacer's, in milliseconds; nothing sleeps
};

ShellRecord& Shell();

enum class ShellBackend { Recording, OpenGl };

class ShellFixture : public ::testing::Test {
protected:
    explicit ShellFixture(ShellBackend backend = ShellBackend::Recording) : backend_(backend) {}

    void SetUp() override;
    void TearDown() override;

    // Makes the chosen backend's device from here on.
    d3d9::Direct3DFactory DeviceFactory() const;
    // Removes a file of the data directory.
    void RemoveData(const std::string& relative);
    // Writes every file of the data directory again (others stay); false
    // when it cannot.
    bool RestoreData();
    std::string DataPath(const std::string& relative) const;
    // The window CreateWindowExA made last with this caption, or null.
    TrackedWindow* MainWindowMade() const;
    // The application's main camera frame as 0xRRGGBB, top row first, with
    // its width; empty when there is none or it cannot be read.
    std::vector<uint32_t> ReadMainFrame(int32_t* width) const;

    std::string root;

private:
    ShellBackend backend_;
    std::filesystem::path previous_;
};

}  // namespace test
