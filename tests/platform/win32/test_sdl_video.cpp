#include "platform/win32/sdl_video.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

namespace {

// Ends the video start of one case and forgets the driver it named.
struct SdlVideoTest : ::testing::Test {
    void SetUp() override {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    }
    void TearDown() override {
        if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
};

TEST_F(SdlVideoTest, NoDisplayNeverFallsBackToAWindowlessDriver) {
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    setenv("DISPLAY", ":9999", 1);
    unsetenv("WAYLAND_DISPLAY");
    const bool started = win32::StartSdlVideo();
    if (saved.empty())
        unsetenv("DISPLAY");
    else
        setenv("DISPLAY", saved.c_str(), 1);
    if (started) {
        // Only a real display system may answer (a console's KMS device, say).
        const std::string driver = SDL_GetCurrentVideoDriver();
        EXPECT_NE(driver, "offscreen");
        EXPECT_NE(driver, "dummy");
    }
}

TEST_F(SdlVideoTest, ANamedDriverIsUsedAsItIs) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_TRUE(win32::StartSdlVideo());
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "dummy");
}

}  // namespace
