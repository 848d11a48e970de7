#pragma once

// An interval timer on the high-resolution counter.

#include <cstdint>

class FrameTimer {
public:
    FrameTimer();
    virtual ~FrameTimer() = default;

    // Seconds since the last count; the last count becomes now.
    virtual float Elapsed();
    // The same without moving the last count.
    virtual float Peek();
    virtual void Mark();

private:
    int64_t lastCount_;
    // Read from the counter's frequency when the timer is made.
    float secondsPerTick_;
};

FrameTimer* CreateFrameTimer();
