#pragma once

// The high-resolution counter and the thread wait. Tests drive the counter by
// hand through the seam below.

#include "platform/win32/types.h"

namespace win32 {

struct LARGE_INTEGER {
    int64_t QuadPart;
};

// Ticks of the monotonic clock (nanoseconds), or of the test's counter.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

void Sleep(DWORD milliseconds);

// Test seam: the counter answers counter() at frequency ticks per second; a
// null counter (or a frequency below 1) restores the monotonic clock.
using CounterSource = int64_t (*)();
void SetPerformanceCounterSource(CounterSource counter, int64_t frequency);

}  // namespace win32
