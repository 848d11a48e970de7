/*
 * Tests the small system services: frame timing, float conversion, a counted lock, local time text
 * and a growing C string. The timer tests replace the performance counter with gTicks, so time
 * moves only when a test adds to it. The date test fixes the local time in the same way. Both
 * replacements reach beyond the test that makes them and are withdrawn at its end.
 */
#include <gtest/gtest.h>

#include <locale.h>
#include <time.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "framework/services/critical_section.h"
#include "framework/services/frame_timer.h"
#include "framework/services/heap_c_string.h"
#include "framework/services/system_services.h"
#include "platform/win32/local_time.h"
#include "platform/win32/timer.h"

namespace services_test {
namespace {

int64_t gTicks = 0;
int64_t ManualCounter() { return gTicks; }

class ManualCounterTest : public ::testing::Test {
protected:
    void SetUp() override {
        gTicks = 1000;
        // At 1000 ticks a second one tick is a millisecond, so adding 250 to gTicks must read as
        // 0.25 seconds.
        win32::SetPerformanceCounterSource(ManualCounter, 1000);
    }
    void TearDown() override { win32::SetPerformanceCounterSource(nullptr, 0); }
};

TEST_F(ManualCounterTest, PeekLeavesElapsedAndElapsedMovesTheCount) {
    std::unique_ptr<FrameTimer> timer(CreateFrameTimer());
    gTicks += 250;
    EXPECT_FLOAT_EQ(timer->Peek(), 0.25f);
    gTicks += 250;
    EXPECT_FLOAT_EQ(timer->Peek(), 0.5f);
    // Both peeks left the start at 1000, so this reads the whole 500 ticks. It also moves the
    // start to 1500, which is why the next 20 ticks read as 0.02 and not 0.52.
    EXPECT_FLOAT_EQ(timer->Elapsed(), 0.5f);
    gTicks += 20;
    EXPECT_FLOAT_EQ(timer->Elapsed(), 0.02f);
    EXPECT_FLOAT_EQ(timer->Elapsed(), 0.0f);
    gTicks += 100;
    // Mark moves the start without answering the time passed, so the 100 ticks just added are lost
    // to the next Elapsed.
    timer->Mark();
    EXPECT_FLOAT_EQ(timer->Elapsed(), 0.0f);
}

// Each timer keeps the frequency of its making: a timer made earlier at
// another frequency does not decide the seconds of later ones.
TEST_F(ManualCounterTest, EachTimerCountsAtTheFrequencyOfItsMaking) {
    win32::SetPerformanceCounterSource(ManualCounter, 10);
    std::unique_ptr<FrameTimer> slow(CreateFrameTimer());
    win32::SetPerformanceCounterSource(ManualCounter, 1000);
    std::unique_ptr<FrameTimer> fast(CreateFrameTimer());
    // The same 5 ticks are 5/10 of a second for the slow timer and 5/1000 for the fast one.
    gTicks += 5;
    EXPECT_FLOAT_EQ(slow->Elapsed(), 0.5f);
    EXPECT_FLOAT_EQ(fast->Elapsed(), 0.005f);
}

TEST(ServicesTest, QuickFloatToIntRoundsToAFractionThenTruncates) {
    const struct {
        float x;
        // Plain truncation would turn 0.999 into 0, and rounding to the nearest would turn 1.998
        // into 2. The two rows together pin the behaviour between them.
        int expected;
    } cases[] = {{0.999f, 1}, {1.998f, 1}, {0.0f, 0}, {12.5f, 12}, {32767.0f, 32767}};
    for (const auto& c : cases) EXPECT_EQ(QuickFloatToInt(c.x), c.expected) << c.x;
}

TEST(ServicesTest, CriticalSectionReentersAndCountsAcrossThreads) {
    std::unique_ptr<CriticalSection> lock(CriticalSection::Create());
    EXPECT_TRUE(lock->Lock());
    EXPECT_TRUE(lock->Lock());
    EXPECT_EQ(lock->GetLockCount(), 2);
    std::atomic<bool> entered{false};
    std::thread other([&] {
        lock->Lock();
        entered = true;
        lock->Unlock();
    });
    // The other thread counts itself before it waits for the lock.
    while (lock->GetLockCount() < 3) std::this_thread::yield();
    EXPECT_FALSE(entered);
    // The lock is held twice by this thread, so the other one gets in only after the second
    // unlock.
    lock->Unlock();
    lock->Unlock();
    // Joining first makes sure the other thread's own unlock is done before the count is read as
    // 0.
    other.join();
    EXPECT_TRUE(entered);
    EXPECT_EQ(lock->GetLockCount(), 0);
}

TEST(ServicesTest, DateTimeTextIsTheShortDateAndHoursAndMinutes) {
    // The fields run year, month, day of the week, day, hour, minute, second and millisecond: 5
    // March 2026, 07:09:41.500.
    const win32::SYSTEMTIME fixed{2026, 3, 4, 5, 7, 9, 41, 500};
    win32::SetLocalTimeForTest(&fixed);
    LocalDateTime now{};
    GetLocalDateTime(now);
    EXPECT_EQ(now.year, 2026);
    EXPECT_EQ(now.day, 5);
    EXPECT_EQ(now.second, 41);
    EXPECT_EQ(now.millisecond, 500);

    tm parts{};
    // A tm counts years from 1900 and months from 0, so 126 and 2 mean March 2026.
    parts.tm_year = 126;
    parts.tm_mon = 2;
    parts.tm_mday = 5;
    char date[64] = {};
    locale_t user = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
    // newlocale answers null for a locale that cannot be loaded; the "C" locale keeps strftime_l
    // from being handed a null one.
    if (!user) user = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
    strftime_l(date, sizeof date, "%x", &parts, user);
    freelocale(user);
    const std::string expected = std::string(date) + " 07:09";
    EXPECT_EQ(GetDateTimeText(), std::u16string(expected.begin(), expected.end()));
    win32::SetLocalTimeForTest(nullptr);
}

TEST(ServicesTest, HeapCStringKeepsLongTextsWhole) {
    const std::string folder(400, 'p');
    HeapCString path;
    EXPECT_STREQ(path.Get(), "");
    // The result is 400 + 9 = 409 characters, long enough to show a cut at a small fixed buffer.
    EXPECT_EQ(std::string(path.Format("%s/%s.dat", folder.c_str(), "name")), folder + "/name.dat");
    path.Append("!");
    EXPECT_EQ(std::string(path.Get()), folder + "/name.dat!");
    path.Assign("short");
    EXPECT_STREQ(path.Get(), "short");
    HeapCString::FromFormat(path, "%d-%s", 7, "x");
    EXPECT_STREQ(path.Get(), "7-x");
    path.Release();
    // A released string answers null, whereas a fresh one answers an empty text.
    EXPECT_EQ(path.Get(), nullptr);
}

}  // namespace
}  // namespace services_test
