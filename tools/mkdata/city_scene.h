#pragma once
// The generated cities 0 (Seattle), 1 (Los Angeles) and 2 (New York), one
// generator for all three (city_layout.h): each world file with its ground,
// buildings and locators, its district map, its sky texture; the textures
// and cursors the city view reads beside them.

#include <string>
#include <vector>

#include "tools/mkdata/city_life.h"

// Uses the caller's started engine or one of its own; false when a file
// cannot be written.
bool Mkdata_WriteCityScenes(const std::string& dir);
// One city's world file and district map, and its traffic file when asked
// for (else an older one is removed).
bool Mkdata_WriteCityScene(const std::string& dir, int city, const mkdata::city::CityLife& life);

// The language table's lines of the city view: the site cost (9732) and the
// tooltip lines (11008 to 11014).
std::vector<std::string> Mkdata_CityTexts();

// The textures of every city's world, for the texture style guide.
std::vector<std::string> Mkdata_CityTextureNames();
