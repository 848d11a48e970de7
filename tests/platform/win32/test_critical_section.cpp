/*
 * Checks that a critical section counts its owner's entries and keeps other threads out until the
 * last one is left.
 */
#include "platform/win32/critical_section.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace win32_test {
namespace {

using namespace win32;

TEST(CriticalSectionTest, OwnerReentersOthersWait) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EnterCriticalSection(&section);  // re-entrant on the owning thread

    std::atomic<bool> entered{false};
    std::thread other([&] {
        EnterCriticalSection(&section);
        entered = true;
        LeaveCriticalSection(&section);
    });
    LeaveCriticalSection(&section);
    // Still held once: a third thread cannot enter either.
    bool tried = true;
    // Tried from a new thread, because the owner's own attempt would succeed. The join makes the
    // plain bool safe to read.
    std::thread([&] { tried = TryEnterCriticalSection(&section); }).join();
    EXPECT_FALSE(tried);
    EXPECT_FALSE(entered);
    LeaveCriticalSection(&section);
    // Joined before the delete, so no thread still uses the section.
    other.join();
    EXPECT_TRUE(entered);
    DeleteCriticalSection(&section);
}

}  // namespace
}  // namespace win32_test
