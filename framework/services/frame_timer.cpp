/*
 * Measures time as the difference between two performance-counter readings: the constructor takes
 * the first, Elapsed and Mark replace it, and Peek leaves it alone.
 */
#include "framework/services/frame_timer.h"

#include "platform/win32/timer.h"

#include <new>

namespace {

int64_t Now() {
    win32::LARGE_INTEGER count{};
    win32::QueryPerformanceCounter(&count);
    return count.QuadPart;
}

float SecondsPerTick() {
    win32::LARGE_INTEGER frequency{};
    win32::QueryPerformanceFrequency(&frequency);
    return 1.0f / static_cast<float>(frequency.QuadPart);
}

}  // namespace

FrameTimer::FrameTimer() : lastCount_(Now()), secondsPerTick_(SecondsPerTick()) {}

float FrameTimer::Elapsed() {
    const int64_t now = Now();
    // Subtracted as 64-bit counts; as floats, two large counts would lose the small difference
    // between them.
    const int64_t ticks = now - lastCount_;
    lastCount_ = now;
    return static_cast<float>(ticks) * secondsPerTick_;
}

float FrameTimer::Peek() { return static_cast<float>(Now() - lastCount_) * secondsPerTick_; }

void FrameTimer::Mark() { lastCount_ = Now(); }

FrameTimer* CreateFrameTimer() { return new (std::nothrow) FrameTimer(); }
