/*
 * Checks the pure rectangle arithmetic that places a window's client area so that its frame stays
 * inside the work area. One table of cases covers moving, shrinking and the inputs that cannot be
 * fitted.
 */
#include <gtest/gtest.h>

#include <climits>

#include "framework/app/window_fit.h"

namespace app_test {
namespace {

// A captioned window's frame as the fake metrics give it: 8 at the sides
// and below, 8 + 23 above.
constexpr win32::RECT kFrame{-8, -31, 8, 8};
// A 1024 x 768 desktop less a 28-pixel task bar.
constexpr win32::RECT kDesktop{0, 0, 1024, 740};

TEST(WindowFitTest, TheWholeWindowComesOntoTheWorkArea) {
    struct Case {
        const char* what;
        win32::RECT client;
        win32::RECT frame;
        win32::RECT workArea;
        win32::RECT expected;
    };
    // The frame leaves 1008 x 701 of the desktop for the client. 701 rows at 4:3 allow a width of
    // 934, and 934 gives 700 rows; the bottom may reach 740 - 8 = 732, so the top goes to 32.
    // Divisions round down. INT_MAX plus the frame's 8 does not fit in 32 bits, hence the case at
    // the end of the range.
    const Case cases[] = {
        {"fits: left alone", {100, 100, 900, 700}, kFrame, kDesktop, {100, 100, 900, 700}},
        {"the first window's place and size: moved up, shrunk at 4:3",
         {20, 50, 1044, 818},
         kFrame,
         kDesktop,
         {20, 32, 954, 732}},
        {"off to the right", {900, 100, 1700, 700}, kFrame, kDesktop, {216, 100, 1016, 700}},
        {"off to the top left", {-500, -500, 300, 100}, kFrame, kDesktop, {8, 31, 808, 631}},
        {"at the end of the range",
         {INT_MAX - 100, INT_MAX - 100, INT_MAX, INT_MAX},
         kFrame,
         kDesktop,
         {916, 632, 1016, 732}},
        {"too tall: no higher than 4:3", {0, 0, 800, 1000}, kFrame, kDesktop, {8, 31, 808, 631}},
        {"a task bar at the left",
         {20, 50, 1044, 818},
         kFrame,
         {60, 0, 1024, 768},
         {68, 49, 1016, 760}},
        {"no frame", {0, 0, 1024, 768}, {0, 0, 0, 0}, kDesktop, {0, 0, 986, 739}},
        {"an empty size becomes 1 x 1", {100, 100, 50, 50}, kFrame, kDesktop, {100, 100, 101, 101}},
        {"no room for the frame: as asked",
         {20, 50, 1044, 818},
         kFrame,
         {0, 0, 10, 10},
         {20, 50, 1044, 818}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const win32::RECT fitted = FitWindowInWorkArea(c.client, c.frame, c.workArea);
        EXPECT_EQ(fitted.left, c.expected.left);
        EXPECT_EQ(fitted.top, c.expected.top);
        EXPECT_EQ(fitted.right, c.expected.right);
        EXPECT_EQ(fitted.bottom, c.expected.bottom);
    }
}

}  // namespace
}  // namespace app_test
