#include "framework/services/frame_timer.h"

#include "platform/win32/timer.h"

#include <new>

namespace {

// Set by the first timer made.
float gSecondsPerTick = 0.0f;

int64_t Now() {
    win32::LARGE_INTEGER count{};
    win32::QueryPerformanceCounter(&count);
    return count.QuadPart;
}

}  // namespace

FrameTimer::FrameTimer() : lastCount_(Now()) {
    if (gSecondsPerTick == 0.0f) {
        win32::LARGE_INTEGER frequency{};
        win32::QueryPerformanceFrequency(&frequency);
        gSecondsPerTick = 1.0f / static_cast<float>(frequency.QuadPart);
    }
}

float FrameTimer::Elapsed() {
    const int64_t now = Now();
    const int64_t ticks = now - lastCount_;
    lastCount_ = now;
    return static_cast<float>(ticks) * gSecondsPerTick;
}

float FrameTimer::Peek() { return static_cast<float>(Now() - lastCount_) * gSecondsPerTick; }

void FrameTimer::Mark() { lastCount_ = Now(); }

FrameTimer* CreateFrameTimer() { return new (std::nothrow) FrameTimer(); }
