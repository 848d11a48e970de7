#pragma once
// The one way the tests reach into the city's ambient life, for the
// situations its behaviour cannot reach in a few steps. Each function is
// named after the situation it makes.

#include "game/city/ambient_life.h"

class SKCarTestSeam {
public:
    // The first boat leaning at that sway and swaying at that rate.
    static void SwayFirstBoat(SKCar& life, float sway, float rate) {
        Boat& boat = life.boats_.front();
        boat.sway = sway;
        boat.swayRate = rate;
    }
};
