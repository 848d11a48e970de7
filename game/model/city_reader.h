#pragma once

// Reads one city with its sites and rivals from the cities file, without
// touching the running game: the country map installs what it gets, and the
// save loader reads it aside before it changes anything.

#include "game/model/city_def.h"

#include <cstdint>
#include <memory>

inline constexpr char kCitiesFile[] = "Cities/cities.xml";

// Null when the file cannot be loaded or holds no city of that id; the file
// is then named on stderr with why.
std::unique_ptr<CityDef> ReadCity(const char* fileName, int32_t cityId);
