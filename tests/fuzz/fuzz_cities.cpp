// Fuzz target: the cities file, each of the three cities read aside and its
// rivals' pulls computed.

#include "game/model/city_reader.h"
#include "harness.h"

namespace {

constexpr char kFileName[] = "cities.xml";

void read(const uint8_t* data, size_t size) {
    fuzz::WriteFile(kFileName, data, size);
    for (int32_t id = 0; id < 3; ++id) {
        const std::unique_ptr<CityDef> city = ReadCity(kFileName, id);
        if (!city) continue;
        for (const auto& site : city->GetSites()) site->GetRivalPull();
        city->CountPlayerShops();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::Run(data, size, read);
}
