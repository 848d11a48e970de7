#pragma once

// Recording stand-ins for the city's later parts: each call goes to the
// fake log ("SKCar InitCar", "SKCar SetSunFlareEnabled 0",
// "DistrictAmbience SetActive 1", ...).

#include "game/city/city_billboards.h"
#include "game/city/city_landmark.h"
#include "game/city/city_parts.h"

// The parts the last city view made, for tests to steer (what their mouse
// handlers answer, the dialogs' flags); null until made.
struct FakeCityPartsMade {
    CityLandmark* landmark = nullptr;
    CityBillboards* billboards = nullptr;
    // What the landmark's and the billboards' mouse handlers answer.
    bool landmarkTakesMouse = false;
    bool billboardsTakeMouse = false;
};
FakeCityPartsMade& FakeCityParts_Made();

void FakeGame_FillCityParts(CityParts& parts);
void FakeGame_InstallCityParts();
