/*
 * Measures each frame from the end of the previous EndFrame and sleeps off what remains of its
 * tick budget, through a sleep function all pacers share.
 */
#include "framework/app/frame_pacer.h"

#include "platform/win32/timer.h"

namespace {

constexpr int64_t kFramesPerSecond = 60;

void threadSleep(uint32_t milliseconds) { win32::Sleep(milliseconds); }

FramePacer::SleepFn gSleep = threadSleep;

}  // namespace

FramePacer::FramePacer() {
    win32::LARGE_INTEGER frequency{};
    win32::QueryPerformanceFrequency(&frequency);
    // Keeps the division in EndFrame from dividing by zero.
    frequency_ = frequency.QuadPart > 0 ? frequency.QuadPart : 1;
    budget_ = frequency_ / kFramesPerSecond;
    frameStart_ = Now();
}

int64_t FramePacer::Now() {
    win32::LARGE_INTEGER count{};
    win32::QueryPerformanceCounter(&count);
    return count.QuadPart;
}

void FramePacer::EndFrame() {
    // At 10,000,000 ticks a second the budget is 166,666; a frame that used 100,000 leaves 66,666,
    // a sleep of 6 ms. An overrun turns negative and sleeps nothing.
    const int64_t left = budget_ - (Now() - frameStart_);
    // Whole milliseconds only, so the frame never sleeps past its budget.
    const int64_t milliseconds = left * 1000 / frequency_;
    if (enabled_ && !presentsWait_ && milliseconds > 0) gSleep(static_cast<uint32_t>(milliseconds));
    // Restarting from the present means an overrun is not made up by later frames.
    frameStart_ = Now();
}

void FramePacer::SetSleep(SleepFn sleep) { gSleep = sleep ? sleep : threadSleep; }
