#include "framework/app/main_framework.h"
#include "game/model/city_reader.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/stored_bounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kMostValue = std::numeric_limits<int32_t>::max();

// Loading pictures 3, 4 and 5 show the three cities.
constexpr int kFirstCityPicture = 3;
constexpr int32_t kCities = 3;

}  // namespace

int32_t Company::SumShopCostsToday() const {
    // Four shops each at the most a save holds pass an int together; the
    // sum stops where a sum of money does.
    int64_t sum = 0;
    if (city)
        for (const auto& site : city->GetSites())
            if (site->GetShop()) sum += site->GetShop()->GetCostsToday();
    const FieldBound& money = StoredBounds::kCash;
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, int64_t(money.least), int64_t(money.most)));
}

float Company::SumShopReputation() const {
    float sum = 0.0f;
    if (city)
        for (const auto& site : city->GetSites())
            if (site->GetShop()) sum += site->GetShop()->GetReputation();
    return sum;
}

float GetAverageShopReputation() {
    const Company* company = GetGame().company.get();
    const int32_t shops =
        company && company->GetCity() ? company->GetCity()->CountPlayerShops() : 0;
    return shops ? company->SumShopReputation() / static_cast<float>(shops) : 0.0f;
}

int32_t Company::GetShopsValue() const {
    double total = 0.0;
    if (city) {
        for (const auto& site : city->GetSites()) {
            // A free site has no price to weigh the shop by.
            if (!site->GetShop() || site->GetCost() <= 0) continue;
            const double term = 1000000.0 / site->GetCost() * site->GetShop()->GetLevel() * 200.0;
            total += std::trunc(std::clamp(term, -kMostValue, kMostValue));
        }
    }
    return static_cast<int32_t>(std::clamp(total * 100.0, -kMostValue, kMostValue));
}

void Company::SetCity(std::unique_ptr<CityDef> newCity) {
    // The current shop stands in the city that goes.
    currentShop = nullptr;
    city = std::move(newCity);
}

void Company::DestroyCity() { SetCity(nullptr); }

bool Company::LoadCity(int32_t cityId) {
    MainFramework* app = GetApplication();
    if (app && cityId >= 0 && cityId < kCities)
        app->ShowLoadingScreen(0.0f, kFirstCityPicture + cityId);
    std::unique_ptr<CityDef> read = ReadCity(kCitiesFile, cityId);
    if (!read) return false;
    SetCity(std::move(read));
    return true;
}
