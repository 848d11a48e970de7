/*
 * Checks events through the waits on them: an auto-reset event lets one wait through per set, a
 * manual-reset event stays set until ResetEvent, and a closed handle is refused.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/win32/event.h"

namespace {

using namespace win32;

TEST(EventTest, AutoResetLetsOneWaitThrough) {
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    ASSERT_TRUE(SetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);

    // Set from another thread while this one waits.
    std::thread setter([event] { SetEvent(event); });
    // The set may come before or after this wait begins; either way the event stays set until the
    // wait takes it.
    EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
    // Joined before the close, so that the thread cannot set a closed handle.
    setter.join();
    EXPECT_TRUE(CloseHandle(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);
    EXPECT_FALSE(SetEvent(event));
}

TEST(EventTest, ManualResetStaysSetUntilReset) {
    HANDLE event = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 5), WAIT_OBJECT_0);
    ResetEvent(event);
    EXPECT_EQ(WaitForSingleObject(event, 5), WAIT_TIMEOUT);
    CloseHandle(event);
    EXPECT_EQ(CreateEventA(nullptr, FALSE, FALSE, "named"), nullptr);
}

}  // namespace
