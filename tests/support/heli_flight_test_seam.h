#pragma once
// The chopper's flight already turned to a heading, moving at a speed or
// leaning, without the frames of input that would get it there.

#include "game/minigames/chopper_flight.h"

class HeliFlightTestSeam {
public:
    static void HeadedAt(HeliFlight& flight, float degrees) { flight.heading_ = degrees; }
    // The other axes keep their speeds.
    static void MovingAlong(HeliFlight& flight, int axis, float speed) {
        flight.velocity_[axis] = speed;
    }
    static void MovingAt(HeliFlight& flight, const RwVec3& local) {
        flight.velocity_[0] = local.x;
        flight.velocity_[1] = local.y;
        flight.velocity_[2] = local.z;
    }
    static void Leaning(HeliFlight& flight, float pitch, float bank) {
        flight.pitch_ = pitch;
        flight.bank_ = bank;
    }
};
