#pragma once
// The running game's company, its current city and that city's sites, as
// the city's parts read them; null when there is none.

#include <cstddef>

#include "game/model/city_def.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/shop_site.h"

inline Company* TheCompany() { return GetGame().company.get(); }

inline CityDef* TheCity() {
    Company* company = TheCompany();
    return company ? company->GetCity() : nullptr;
}

inline ShopSite* SiteAt(int index) {
    CityDef* city = TheCity();
    if (!city || index < 0 || static_cast<size_t>(index) >= city->GetSites().size()) return nullptr;
    return city->GetSites()[static_cast<size_t>(index)];
}
