#include "game/model/city_def.h"

void CityDef::AddSite(std::unique_ptr<ShopSite> site) {
    site->city = this;
    sites.push_back(std::move(site));
}

int32_t CityDef::CountPlayerShops() const {
    int32_t count = 0;
    for (const auto& site : sites) count += site->shop != nullptr;
    return count;
}

int32_t CityDef::CountOpenPlayerShops() const {
    int32_t count = 0;
    for (const auto& site : sites) count += site->shop && !site->shop->IsClosed();
    return count;
}

Shop* CityDef::FindShopByView(int32_t index) const {
    for (const auto& site : sites) {
        if (site->shop && site->shop->GetView() && site->shop->GetViewIndex() == index)
            return site->shop.get();
    }
    return nullptr;
}
