#pragma once

// Holds a loading screen's progress frames to one per display refresh: a
// progress report within a refresh period of the last presented frame only
// updates what the next frame shows. Loading code reports progress far more
// often than a display shows frames, and presenting each report cost most of
// a load on a software renderer.

#include "framework/services/frame_timer.h"

#include <cstdint>

class LoadingPace {
public:
    // From now, at the display mode's refresh rate in hertz; 0 or less (the
    // mode does not say) counts as 60.
    void Start(int32_t refreshRate);
    // Whether a refresh period has passed since the last presented frame.
    bool Due();
    // A frame was presented now.
    void Presented();

private:
    FrameTimer sincePresented_;
    float period_ = 0.0f;
};
