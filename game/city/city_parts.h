#pragma once
// Where the city view gets the parts that later classes fill in: landmark,
// billboards, contacts book and the Don's room. One record, one setter; the
// absent set (the default) makes parts that say once on stderr that they
// are missing and do nothing, so the city runs without them.

#include <memory>

class CityBillboards;
class CityLandmark;
class MafiaRoom;
class SKBlackBook;

struct CityParts {
    std::unique_ptr<CityLandmark> (*makeLandmark)();
    std::unique_ptr<CityBillboards> (*makeBillboards)();
    std::unique_ptr<SKBlackBook> (*makeBlackBook)();
    std::unique_ptr<MafiaRoom> (*makeMafiaRoom)();
};

// Copies the record; each empty entry takes the absent one. Null installs
// the absent set whole.
void SetCityParts(const CityParts* parts);
const CityParts& GetCityParts();
CityParts CityParts_Absent();
