/*
 * Counts and searches the sites a city owns and keeps its campaign state. Searches follow the
 * order in which AddSite appended, so the first match wins. Starting a campaign clamps its days
 * and CountLandmarkDay lowers them, but the blimp flag stays up until GroundBlimp.
 */
#include "game/model/city_def.h"

#include "game/model/stored_bounds.h"

#include <utility>

void CityDef::AddSite(std::unique_ptr<ShopSite> site) {
    // Set before the move, which leaves the local pointer empty.
    site->city = this;
    sites.push_back(std::move(site));
}

int32_t CityDef::CountPlayerShops() const {
    int32_t count = 0;
    for (const ShopSite* site : GetSites()) count += site->GetShop() != nullptr;
    return count;
}

int32_t CityDef::CountOpenPlayerShops() const {
    int32_t count = 0;
    for (const ShopSite* site : GetSites())
        count += site->GetShop() && !site->GetShop()->IsClosed();
    return count;
}

const Shop* CityDef::FindShopByView(int32_t index) const {
    for (const ShopSite* site : GetSites()) {
        const Shop* shop = site->GetShop();
        if (shop && shop->GetView() && shop->GetViewIndex() == index) return shop;
    }
    return nullptr;
}

Shop* CityDef::FindShopByView(int32_t index) {
    return const_cast<Shop*>(std::as_const(*this).FindShopByView(index));
}

void CityDef::StartLandmarkCampaign(int32_t days) {
    landmarkDays = StoredBounds::kLandmarkDays.ClampInt(days);
}

void CityDef::StartBlimpCampaign(int32_t days) {
    for (ShopSite* site : GetSites()) site->ExtendBillboardCampaign(days);
    StartLandmarkCampaign(days);
    blimpBought = 1;
}

void CityDef::RestoreCampaign(int32_t days, bool blimp) {
    // Without a blimp, zero days change nothing, and a flag already set is not lowered.
    if (blimp) {
        landmarkDays = days;
        blimpBought = 1;
    } else if (days != 0) {
        landmarkDays = days;
    }
}

void CityDef::CountLandmarkDay() {
    if (landmarkDays != 0) --landmarkDays;
}
