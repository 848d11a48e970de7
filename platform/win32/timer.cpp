/*
 * Provides a monotonic nanosecond counter with its frequency, and a sleep. A caller's counter and
 * frequency replace the clock's as a pair, so ticks divided by frequency still give seconds.
 */
#include "platform/win32/timer.h"

#include <time.h>

namespace win32 {

namespace {

constexpr int64_t kNanosecondsPerSecond = 1000000000;

CounterSource gCounter = nullptr;
int64_t gFrequency = kNanosecondsPerSecond;

int64_t MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
}

}  // namespace

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (!count) return FALSE;
    count->QuadPart = gCounter ? gCounter() : MonotonicNanoseconds();
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (!frequency) return FALSE;
    frequency->QuadPart = gFrequency;
    return TRUE;
}

void Sleep(DWORD milliseconds) {
    // Split because the nanosecond part must stay below one second: 1500 ms becomes 1 s and
    // 500000000 ns.
    timespec wait{static_cast<time_t>(milliseconds / 1000),
                  static_cast<long>(milliseconds % 1000) * 1000000L};
    // A signal can cut the sleep short; nanosleep then stores the time left in wait, and the loop
    // sleeps on for that.
    while (nanosleep(&wait, &wait) != 0) {
    }
}

void SetPerformanceCounterSource(CounterSource counter, int64_t frequency) {
    const bool manual = counter && frequency > 0;
    gCounter = manual ? counter : nullptr;
    gFrequency = manual ? frequency : kNanosecondsPerSecond;
}

}  // namespace win32
