/*
 * Tests the work area query in two settings: with the fake metrics and fake area switched on,
 * where exact rectangles are expected, and with SDL's dummy video driver, where only the bounds
 * can be checked. Both go through Asked, and the fixture's TearDown undoes the fakes and the
 * driver hint, which would otherwise carry over into later tests of the same process.
 */
#include "platform/win32/system_metrics.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

namespace win32_test {
namespace {

using namespace win32;

class WorkAreaTest : public ::testing::Test {
protected:
    void TearDown() override {
        SetFakeWorkArea(nullptr);
        SetFakeSystemMetrics(false);
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    static RECT Asked(BOOL* answered) {
        // Starts at -1 so that a call which answers TRUE but writes nothing cannot pass for an
        // area starting at 0, 0.
        RECT area{-1, -1, -1, -1};
        *answered = SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
        return area;
    }
};

void ExpectRect(const RECT& rect, LONG left, LONG top, LONG right, LONG bottom) {
    EXPECT_EQ(rect.left, left);
    EXPECT_EQ(rect.top, top);
    EXPECT_EQ(rect.right, right);
    EXPECT_EQ(rect.bottom, bottom);
}

TEST_F(WorkAreaTest, TheSeamsAnswerTheirAreaAndOtherActionsAreRefused) {
    SetFakeSystemMetrics(true);
    BOOL answered = FALSE;
    ExpectRect(Asked(&answered), 0, 0, 1600, 1200);  // the whole fake screen
    EXPECT_TRUE(answered);

    const RECT small{0, 0, 1024, 740};
    SetFakeWorkArea(&small);
    ExpectRect(Asked(&answered), 0, 0, 1024, 740);
    // Null takes the override away, and the area is the whole 1600 by 1200 fake screen again.
    SetFakeWorkArea(nullptr);
    ExpectRect(Asked(&answered), 0, 0, 1600, 1200);

    RECT area{};
    EXPECT_FALSE(SystemParametersInfoA(SPI_GETWORKAREA + 1, 0, &area, 0));
    EXPECT_FALSE(SystemParametersInfoA(SPI_GETWORKAREA, 0, nullptr, 0));
}

TEST_F(WorkAreaTest, TheDisplaysUsableAreaLiesOnItsScreen) {
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    BOOL answered = FALSE;
    const RECT area = Asked(&answered);
    ASSERT_TRUE(answered);
    EXPECT_GE(area.left, 0);
    EXPECT_GE(area.top, 0);
    EXPECT_GT(area.right, area.left);
    EXPECT_GT(area.bottom, area.top);
    // The work area may be smaller than the screen but must not reach past it.
    EXPECT_LE(area.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_LE(area.bottom, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));  // each query ends its use of the video
}

}  // namespace
}  // namespace win32_test
