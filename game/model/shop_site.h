#pragma once

// A place in the city where a store can stand: the player's shop, a
// rival's, or neither. Arriving customers split between the two by pull.

#include "game/model/rival_shop.h"
#include "game/model/shop.h"

#include <cstdint>
#include <experimental/propagate_const>
#include <memory>
#include <string>

struct CityDef;

struct ShopSite {
    ShopSite(int32_t index, const std::string& name, const std::u16string& fullName,
             const std::string& locatorName, int32_t cost, int32_t color, int32_t type,
             int32_t labelIndex, int16_t repGoal, uint8_t size, uint8_t billboards, uint8_t hawkers,
             int32_t blimp, const std::string& advertLocator, const std::string& bsadvertLocator);
    // The rival goes first, then the shop.
    ~ShopSite() { DeleteShops(); }
    ShopSite(const ShopSite&) = delete;
    ShopSite& operator=(const ShopSite&) = delete;

    float GetRivalPull() const;
    // Only for a site with a shop.
    float GetShopPull() const;
    void DeleteShops();

    int32_t index;
    std::string name;
    std::u16string fullName;
    std::string locatorName;
    std::string advertLocator;
    std::string bsadvertLocator;
    int32_t cost;
    int32_t color;
    int32_t type;
    int32_t labelIndex;
    int16_t repGoal;
    uint8_t size;
    int32_t advertValue = 0;
    int32_t activeAdvertValue = 0;
    int32_t rivalAdvertValue = 0;
    uint8_t billboards;
    uint8_t hawkers;
    int32_t blimp;
    // Owned; a const site hands it out const.
    std::experimental::propagate_const<std::unique_ptr<Shop>> shop;
    std::unique_ptr<RivalShop> rival;
    int32_t billboardDays = 0;
    // The city holding the site (its campaigns enter the shop's pull).
    const CityDef* city = nullptr;
};
