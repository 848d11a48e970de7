#pragma once

// The application in-process: the program's seams (program_seams.h) for a
// program in a temporary folder beside a copy of the data directory mkdata
// writes, equal to it at each test's start, on the device backend the test
// chooses. It fills no hooks: a test installs the game's (the program's boot
// function or the fakes); both records are emptied when the test ends.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "tests/support/shell/program_seams.h"

namespace test {

class ShellFixture : public ::testing::Test {
protected:
    explicit ShellFixture(ShellBackend backend = ShellBackend::Recording) : backend_(backend) {}

    void SetUp() override;
    void TearDown() override;

    // Makes the chosen backend's device from here on.
    d3d9::Direct3DFactory DeviceFactory() const;
    // Removes a file of the data directory.
    void RemoveData(const std::string& relative);
    // Removes the loading screen's pictures (loading_pictures.h).
    void LeaveOutLoadingPictures();
    // Makes the data directory equal to the written one again; false when
    // it cannot.
    bool RestoreData();
    std::string DataPath(const std::string& relative) const;
    // The window CreateWindowExA made last with this caption, or null.
    TrackedWindow* MainWindowMade() const;
    // The application's main camera frame as 0xRRGGBB, top row first, with
    // its width; empty when there is none or it cannot be read.
    std::vector<uint32_t> ReadMainFrame(int32_t* width) const;

    using SessionUpdate = void (*)(float dt);
    // Runs the program the test installed to its end with the session's
    // update replaced by `update`, the program's own kept in `*programUpdate`
    // first for it to call; what the program writes on stderr lands in
    // `programStderr`. WinMain's status.
    int RunProgramUpdatingThrough(SessionUpdate update, SessionUpdate* programUpdate);

    std::string root;
    std::string programStderr;

private:
    ShellBackend backend_;
    std::optional<ProgramSeams> seams_;
};

}  // namespace test
