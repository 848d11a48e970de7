// Fuzz target: the cities file, each of the three cities read aside and its
// rivals' pulls computed.

#include "game/model/city_reader.h"
#include "harness.h"

namespace {

constexpr char kCitiesFileName[] = "cities.xml";

void readCities(const uint8_t* data, size_t size) {
    fuzz::WriteFile(kCitiesFileName, data, size);
    for (int32_t id = 0; id < 3; ++id) {
        const std::unique_ptr<CityDef> city = ReadCity(kCitiesFileName, id);
        if (!city) continue;
        for (const auto& site : city->GetSites()) site->GetRivalPull();
        city->CountPlayerShops();
    }
}

}  // namespace

VELLORAN_FUZZ_TARGET(cities) { return fuzz::Run(data, size, readCities); }
