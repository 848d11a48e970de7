#include "game/city/city_parts.h"

#include <cstdio>

#include "game/city/ambient_life.h"
#include "game/city/district_ambience.h"

namespace {

// Says once per part that the program lacks it.
void Missing(bool& said, const char* part) {
    if (said) return;
    said = true;
    std::fprintf(stderr, "velloran: the city's %s is not built yet\n", part);
}

class AbsentAmbientLife : public SKCar {
public:
    void InitCar(SKCity*, RWSfile*, RwCamera*) override {
        static bool said = false;
        Missing(said, "ambient life");
    }
    void Update(float) override {}
    void Render(RwCamera*) override {}
    void Release() override {}
    void SetSunFlareEnabled(bool) override {}
    RpLight* GetSunLight() override { return nullptr; }
};

class AbsentDistrictAmbience : public DistrictAmbience {
public:
    void Init(SKDistrict*, RpClump*) override {
        static bool said = false;
        Missing(said, "district ambience");
    }
    void Update(RwCamera*) override {}
    void SetActive(bool) override {}
    void Release() override {}
};

}  // namespace

CityParts CityParts_Absent() {
    CityParts parts{};
    parts.makeAmbientLife = []() -> std::unique_ptr<SKCar> {
        return std::make_unique<AbsentAmbientLife>();
    };
    parts.makeDistrictAmbience = []() -> std::unique_ptr<DistrictAmbience> {
        return std::make_unique<AbsentDistrictAmbience>();
    };
    return parts;
}

namespace {

CityParts& Installed() {
    static CityParts parts = CityParts_Absent();
    return parts;
}

}  // namespace

void SetCityParts(const CityParts* parts) {
    const CityParts absent = CityParts_Absent();
    CityParts next = parts ? *parts : absent;
    if (!next.makeAmbientLife) next.makeAmbientLife = absent.makeAmbientLife;
    if (!next.makeDistrictAmbience) next.makeDistrictAmbience = absent.makeDistrictAmbience;
    Installed() = next;
}

const CityParts& GetCityParts() { return Installed(); }
