#pragma once
// Where the city view gets the parts that later classes fill in: ambient
// life and district ambience. One record, one setter; the absent set (the
// default) makes parts that say once on stderr that they are missing and do
// nothing, so the city runs without them.

#include <memory>

class DistrictAmbience;
class SKCar;

struct CityParts {
    std::unique_ptr<SKCar> (*makeAmbientLife)();
    std::unique_ptr<DistrictAmbience> (*makeDistrictAmbience)();
};

// Copies the record; each empty entry takes the absent one. Null installs
// the absent set whole.
void SetCityParts(const CityParts* parts);
const CityParts& GetCityParts();
CityParts CityParts_Absent();
