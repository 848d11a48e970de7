#pragma once

// A place in the city where a store can stand: the player's shop, a
// rival's, or neither. Arriving customers split between the two by pull.

#include "game/model/rival_shop.h"
#include "game/model/shop.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

class CityDef;

// Closed as the shop is: what the city file gives it is read through
// getters, and its shop, rival and campaigns change through its functions.
// A const site hands out its shop and rival const.
class ShopSite {
public:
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

    int32_t GetIndex() const { return index; }
    const std::string& GetName() const { return name; }
    const std::u16string& GetFullName() const { return fullName; }
    const std::string& GetLocatorName() const { return locatorName; }
    const std::string& GetAdvertLocator() const { return advertLocator; }
    const std::string& GetBsadvertLocator() const { return bsadvertLocator; }
    // Hundredths.
    int32_t GetCost() const { return cost; }
    int32_t GetColor() const { return color; }
    int32_t GetType() const { return type; }
    int32_t GetLabelIndex() const { return labelIndex; }
    int16_t GetRepGoal() const { return repGoal; }
    uint8_t GetSize() const { return size; }
    uint8_t GetBillboards() const { return billboards; }
    uint8_t GetHawkers() const { return hawkers; }
    int32_t GetBlimp() const { return blimp; }
    // The city holding the site (its campaigns enter the shop's pull).
    const CityDef* GetCity() const { return city; }

    const Shop* GetShop() const { return shop.get(); }
    Shop* GetShop() { return shop.get(); }
    const RivalShop* GetRival() const { return rival.get(); }
    RivalShop* GetRival() { return rival.get(); }
    // Takes the shop (null for none), deleting the one it replaces.
    void PlaceShop(std::unique_ptr<Shop> newShop) { shop = std::move(newShop); }
    // Deletes the shop only: whoever calls it removed its view first.
    void DeleteShop() { shop = nullptr; }
    // Takes the rival (null for none), deleting the one it replaces.
    void PlaceRival(std::unique_ptr<RivalShop> newRival) { rival = std::move(newRival); }

    // What the advertising page spends a day on the site; the day step puts
    // it in force.
    int32_t GetAdvertValue() const { return advertValue; }
    int32_t GetActiveAdvertValue() const { return activeAdvertValue; }
    int32_t GetRivalAdvertValue() const { return rivalAdvertValue; }
    // Both values stop at the site advertising's bounds.
    void SetAdvertValue(int32_t value);
    void ActivateAdvert() { activeAdvertValue = advertValue; }
    void SetRivalAdvertValue(int32_t value);
    // The three advertising values as a save holds them.
    void RestoreAdverts(int32_t active, int32_t own, int32_t rivals);

    // Days left of a billboard or blimp campaign on the site.
    int32_t GetBillboardDays() const { return billboardDays; }
    // The days stop at what a save holds; a longer campaign already paid
    // keeps its days.
    void StartBillboardCampaign(int32_t days);
    void ExtendBillboardCampaign(int32_t days);
    // A day end: one day less, down to none.
    void CountBillboardDay();

private:
    friend class CityDef;
    friend class ShopSiteTestSeam;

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
    std::unique_ptr<Shop> shop;
    std::unique_ptr<RivalShop> rival;
    int32_t billboardDays = 0;
    const CityDef* city = nullptr;
};
