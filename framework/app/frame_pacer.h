#pragma once
// Holds the frame loop to a 60 Hz budget. Where the device's presents wait
// for the vertical retrace they pace the loop themselves; where they cannot
// (Xvfb, some drivers) the pacer sleeps, after every frame, what is left of
// the budget, measured on the performance counter. A frame that took the
// budget or longer is not held further. The frame time the simulation sees is
// measured as before, so it includes the sleep like any other part of the
// frame.

#include <cstdint>

class FramePacer {
public:
    using SleepFn = void (*)(uint32_t milliseconds);

    FramePacer();

    // After the frame's present: sleeps out the rest of the frame's budget.
    void EndFrame();
    // Off, frames follow each other as fast as they are made.
    void SetEnabled(bool on) { enabled_ = on; }
    // Whether the device's presents wait for the retrace: then nothing sleeps.
    void SetPresentsWait(bool wait) { presentsWait_ = wait; }
    bool PresentsWait() const { return presentsWait_; }

    // Test seam: where the pacers' sleeps go (null: the thread sleeps).
    static void SetSleep(SleepFn sleep);

private:
    static int64_t Now();

    int64_t frameStart_;
    int64_t budget_;  // counter ticks of one 60 Hz frame
    int64_t frequency_;
    bool enabled_ = true;
    bool presentsWait_ = false;
};
