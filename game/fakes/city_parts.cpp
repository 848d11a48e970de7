#include "game/fakes/city_parts.h"

#include <cstdio>
#include <string>

#include "game/city/ambient_life.h"
#include "game/city/district_ambience.h"
#include "game/fakes/fake_log.h"

namespace {

void Record(const std::string& line) { FakeLog_Add(line); }

std::string Number(int value) { return std::to_string(value); }

class FakeAmbientLife : public SKCar {
public:
    void InitCar(SKCity*, RWSfile*, RwCamera*) override { Record("SKCar InitCar"); }
    void Update(float dt) override {
        char line[40];
        std::snprintf(line, sizeof line, "SKCar Update %.3f", static_cast<double>(dt));
        Record(line);
    }
    void Render(RwCamera*) override { Record("SKCar Render"); }
    void Release() override { Record("SKCar Release"); }
    void SetSunFlareEnabled(bool on) override { Record("SKCar SetSunFlareEnabled " + Number(on)); }
    RpLight* GetSunLight() override { return nullptr; }
};

class FakeDistrictAmbience : public DistrictAmbience {
public:
    void Init(SKDistrict*, RpClump*) override { Record("DistrictAmbience Init"); }
    void Update(RwCamera*) override { Record("DistrictAmbience Update"); }
    void SetActive(bool on) override { Record("DistrictAmbience SetActive " + Number(on)); }
    void Release() override { Record("DistrictAmbience Release"); }
};

}  // namespace

void FakeGame_FillCityParts(CityParts& parts) {
    parts.makeAmbientLife = []() -> std::unique_ptr<SKCar> {
        return std::make_unique<FakeAmbientLife>();
    };
    parts.makeDistrictAmbience = []() -> std::unique_ptr<DistrictAmbience> {
        return std::make_unique<FakeDistrictAmbience>();
    };
}

void FakeGame_InstallCityParts() {
    CityParts parts{};
    FakeGame_FillCityParts(parts);
    SetCityParts(&parts);
}
