#pragma once

// The current city: its map place and its shop sites in file order.

#include "game/model/shop_site.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What the city file gives a city, read whole.
struct CityRecord {
    int32_t id = 0;
    std::u16string name;
    int32_t type = 0;
    int32_t dTemp = 0;
    float costOfLiving = 0.0f;
    int32_t cashGoal = 0;
    // The city's rectangle in the country map's texture.
    int32_t texX1 = 0;
    int32_t texY1 = 0;
    int32_t texX2 = 0;
    int32_t texY2 = 0;
    std::string map;
    std::string shoptype;
};

// The city's sites in file order, each handed out as a pointer: a const
// city's as const sites.
template <class Site>
class SiteList {
public:
    using Owned = std::vector<std::unique_ptr<ShopSite>>;

    class Iterator {
    public:
        explicit Iterator(Owned::const_iterator at) : at_(at) {}
        Site* operator*() const { return at_->get(); }
        Iterator& operator++() {
            ++at_;
            return *this;
        }
        bool operator==(const Iterator& other) const { return at_ == other.at_; }

    private:
        Owned::const_iterator at_;
    };

    explicit SiteList(const Owned& sites) : sites_(&sites) {}
    // No sites, where there is no city.
    static SiteList None() {
        static const Owned kNone;
        return SiteList(kNone);
    }
    Iterator begin() const { return Iterator(sites_->begin()); }
    Iterator end() const { return Iterator(sites_->end()); }
    size_t size() const { return sites_->size(); }
    bool empty() const { return sites_->empty(); }
    Site* operator[](size_t i) const { return (*sites_)[i].get(); }
    Site* at(size_t i) const { return sites_->at(i).get(); }

private:
    const Owned* sites_;
};

// Closed as the shop is: readers use the getters, and the campaigns bought
// for the whole city change through its functions.
class CityDef : private CityRecord {
public:
    CityDef() = default;
    explicit CityDef(const CityRecord& record) : CityRecord(record) {}
    CityDef(const CityDef&) = delete;
    CityDef& operator=(const CityDef&) = delete;

    int32_t GetId() const { return id; }
    const std::u16string& GetName() const { return name; }
    int32_t GetType() const { return type; }
    int32_t GetDTemp() const { return dTemp; }
    float GetCostOfLiving() const { return costOfLiving; }
    int32_t GetCashGoal() const { return cashGoal; }
    int32_t GetTexX1() const { return texX1; }
    int32_t GetTexY1() const { return texY1; }
    int32_t GetTexX2() const { return texX2; }
    int32_t GetTexY2() const { return texY2; }
    const std::string& GetMap() const { return map; }
    const std::string& GetShoptype() const { return shoptype; }

    SiteList<const ShopSite> GetSites() const { return SiteList<const ShopSite>(sites); }
    SiteList<ShopSite> GetSites() { return SiteList<ShopSite>(sites); }
    // Takes the site and makes this its city.
    void AddSite(std::unique_ptr<ShopSite> site);
    int32_t CountPlayerShops() const;
    int32_t CountOpenPlayerShops() const;
    // The shop whose view is screen 0x2000 + index, or null.
    const Shop* FindShopByView(int32_t index) const;
    Shop* FindShopByView(int32_t index);
    void DeleteSites() { sites.clear(); }

    // Days left of the landmark or blimp campaign bought for the city.
    int32_t GetLandmarkDays() const { return landmarkDays; }
    bool IsBlimpFlying() const { return blimpBought != 0; }
    // A campaign's days stop at what a save holds; the blimp's campaign runs
    // on every site's billboard too.
    void StartLandmarkCampaign(int32_t days);
    void StartBlimpCampaign(int32_t days);
    // The campaign as a save holds it, paid for when it was bought.
    void RestoreCampaign(int32_t days, bool blimp);
    // A day end: one day less, down to none.
    void CountLandmarkDay();
    // The campaign is over: the blimp lands.
    void GroundBlimp() { blimpBought = 0; }

private:
    friend class CityDefTestSeam;

    std::vector<std::unique_ptr<ShopSite>> sites;
    int32_t landmarkDays = 0;
    uint8_t blimpBought = 0;
};
