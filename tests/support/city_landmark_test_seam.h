#pragma once
// The one way the tests reach into the landmark advertising, for the
// situations its behaviour cannot reach in a few steps. Each function is
// named after the situation it makes.

#include "game/city/city_landmark.h"

class CityLandmarkTestSeam {
public:
    // The flying blimp back at the start of its loop.
    static void PutBlimpAtLoopStart(CityLandmark& landmark) { landmark.blimp_->position = 0.0f; }
};
