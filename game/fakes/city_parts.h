#pragma once

// Recording stand-ins for the city's later parts: each call goes to the
// fake log ("SKCar InitCar", "SKCar SetSunFlareEnabled 0",
// "DistrictAmbience SetActive 1", ...).

#include "game/city/city_parts.h"

void FakeGame_FillCityParts(CityParts& parts);
void FakeGame_InstallCityParts();
