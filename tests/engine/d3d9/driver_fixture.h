// The engine with the Direct3D 9 driver on the recording backend and a fake
// window: each test scripts the backend, opens (and usually starts) the
// engine, and at the end every device object must have gone.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/fault.h"
#include "engine/core/image/image_modules.h"
#include "engine/core/kernel.h"
#include "engine/d3d9/device_lifecycle.h"
#include "engine/d3d9/device_state.h"
#include "engine/d3d9/driver_entry.h"
#include "platform/win32/fake_window.h"
#include "tests/support/recording_backend.h"
#include "tests/support/scripted_driver.h"

namespace d3d9_driver_test {

using test::TakeFault;

using namespace d3d9;

inline bool FakeClientSize(HWND window, uint32_t* width, uint32_t* height) {
    if (!window) return false;
    int32_t w = 0, h = 0;
    static_cast<win32::Window*>(window)->GetClientSize(w, h);
    *width = static_cast<uint32_t>(w);
    *height = static_cast<uint32_t>(h);
    return true;
}

class DriverTest : public ::testing::Test {
protected:
    // Scripts the profile; the test may change the script before Open.
    void SetUp() override { Script(CapsProfileId::hw_vs2); }

    void Script(CapsProfileId profile) {
        test::RecordingBackend_Use(profile).script.clientSizeQuery = FakeClientSize;
    }

    // Init with the driver installed (memory functions of the test's own, or
    // the defaults); extensions may be registered between Init and Open.
    bool Init(const RwMemoryFuncs* memory = nullptr) {
        RwImage_InstallModules();
        RwDxDriver_Install();
        initialised = RwKernel_Init(memory, 0, 0x400000) != 0;
        return initialised;
    }

    // Init when not done yet, then open on the fake window.
    bool Open() {
        if (!initialised && !Init()) return false;
        win32::HWND handle = &window;
        return RwKernel_Open(&handle) != 0;
    }

    // Open, then start; the log starts empty when asked.
    bool Start(bool clearLog = true) {
        if (!Open() || !RwKernel_Start()) return false;
        if (clearLog) Recording().log.Clear();
        return true;
    }

    void TearDown() override {
        if (RwEngine->state == RW_STATE_STARTED) RwKernel_Stop();
        if (RwEngine->state == RW_STATE_OPENED) RwKernel_Close();
        if (initialised) RwKernel_Term();
        initialised = false;
        EXPECT_EQ(Recording().liveObjects, 0u);
    }

    static std::vector<std::string> Lines() { return Recording().log.Lines(); }
    static std::string Log() { return Recording().log.Text(); }
    static void ClearLog() { Recording().log.Clear(); }
    static size_t Count(const char* call) { return Recording().log.Count(call); }

    win32::FakeWindow window{640, 480};
    bool initialised = false;
};

}  // namespace d3d9_driver_test
