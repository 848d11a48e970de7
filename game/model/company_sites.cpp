#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/model/game_session.h"
#include "game/model/shop_opening.h"
#include "game/model/shop_site.h"

namespace {

// The working day goes on once a shop of the company stands in the city.
void ResumeSession() {
    if (GameSession* session = GetGame().session.get()) session->Resume();
}

}  // namespace

bool Company::OpenShopOn(ShopSite& site, const ShopOpening& opening, int32_t viewIndex) {
    Shop* previous = currentShop;
    if (viewIndex >= 0 && OpenSiteShop(site, opening, viewIndex)) return true;
    DeleteSiteShop(site);
    currentShop = previous;
    return false;
}

bool Company::BuySite(ShopSite& site, int32_t viewIndex) {
    const int32_t cost = site.GetCost();
    if (site.GetShop() || GetCash() < cost) return false;
    AddCash(-cost);
    if (!OpenShopOn(site, ShopOpening{}, viewIndex)) {
        AddCash(cost);
        return false;
    }
    ResumeSession();
    return true;
}

bool Company::TakeOverSite(ShopSite& site, int32_t viewIndex) {
    if (site.GetShop()) return false;
    RivalShop* rival = site.GetRival();
    if (!OpenShopOn(site, rival ? TakingOver(*rival) : ShopOpening{}, viewIndex)) return false;
    if (rival) {
        rival->SellOut();
        CallOffHitsOn(site.GetIndex());
    }
    ResumeSession();
    return true;
}

bool Company::BuyOutRival(int32_t site, int32_t price) {
    if (GetCash() < price) return false;
    AddCash(-price);
    if (GetGameServices().cityPurchaseStore(site, true)) return true;
    AddCash(price);
    return false;
}
