#pragma once

// The current city: its map place and its shop sites in file order.

#include "game/model/shop_site.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct CityDef {
    int32_t GetId() const { return id; }
    const std::u16string& GetName() const { return name; }
    const std::vector<std::unique_ptr<ShopSite>>& GetSites() const { return sites; }
    // Takes the site and makes this its city.
    void AddSite(std::unique_ptr<ShopSite> site);
    int32_t CountPlayerShops() const;
    int32_t CountOpenPlayerShops() const;
    // The shop whose view is screen 0x2000 + index, or null.
    Shop* FindShopByView(int32_t index) const;
    void DeleteSites() { sites.clear(); }

    int32_t id = 0;
    std::u16string name;
    int32_t type = 0;
    int32_t dTemp = 0;
    float costOfLiving = 0.0f;
    int32_t cashGoal = 0;
    int32_t texX1 = 0;
    int32_t texY1 = 0;
    int32_t texX2 = 0;
    int32_t texY2 = 0;
    std::vector<std::unique_ptr<ShopSite>> sites;
    std::string map;
    std::string shoptype;
    int32_t landmarkDays = 0;
    uint8_t blimpBought = 0;
};
