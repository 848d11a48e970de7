#pragma once
// The one way the tests reach into a city's record, for the situations the
// sample data's one city cannot give. Each function is named after the
// situation it makes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/model/city_def.h"

class CityDefTestSeam {
public:
    // The sample city played as another of the three (0 Seattle, 1 Los
    // Angeles, 2 New York).
    static void StandingInFor(CityDef& city, int32_t id) { city.id = id; }
    // A city file giving the district map that width in the country map.
    static void WithMapWidth(CityDef& city, int32_t width) { city.texX2 = width; }
    // A city file naming no shop type.
    static void WithoutShopType(CityDef& city) { city.shoptype.clear(); }
    // A city file of fewer sites: those past the first n are taken out and
    // handed back, to be put back with PutBackSites.
    static std::vector<std::unique_ptr<ShopSite>> WithFirstSitesOnly(CityDef& city, size_t n) {
        std::vector<std::unique_ptr<ShopSite>> rest;
        for (size_t i = n; i < city.sites.size(); ++i) rest.push_back(std::move(city.sites[i]));
        city.sites.resize(std::min(n, city.sites.size()));
        return rest;
    }
    static void PutBackSites(CityDef& city, std::vector<std::unique_ptr<ShopSite>>& rest) {
        for (auto& site : rest) city.sites.push_back(std::move(site));
        rest.clear();
    }
};
