/*
 * Opens shops on bought or taken-over sites and sells them again, keeping the cash, the site and
 * the current shop in step. Both ways of opening go through OpenShopOn, which clears up after a
 * failed attempt, and the working day resumes only once the shop stands.
 */
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/model/game_session.h"
#include "game/model/shop_opening.h"
#include "game/model/shop_site.h"
#include "game/model/shop_view.h"

namespace {

// The working day goes on once a shop of the company stands in the city.
void ResumeSession() {
    if (GameSession* session = GetGame().session.get()) session->Resume();
}

// The refund of a sale: 40 % of the site's cost, half once three or more
// appliance slots are fitted, truncated to whole hundredths.
int32_t Refund(const Shop& shop, int32_t cost) {
    int installed = 0;
    for (int32_t slot = 0; slot < kShopSlots; ++slot)
        if (shop.GetSlotState(slot) > 0) ++installed;
    // At a cost of 1000000, two fitted slots refund 400000 and three refund 500000; the 64-bit
    // product keeps doubling a large cost from overflowing.
    const int64_t refund = installed < 3 ? int64_t(cost) * 2 / 5 : int64_t(cost) / 2;
    return int32_t(refund);
}

}  // namespace

bool Company::OpenShopOn(ShopSite& site, const ShopOpening& opening, int32_t viewIndex) {
    // Remembered so that a failed opening ends with the same shop current as before. A negative
    // view index fails without an attempt to open.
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
    // The rival sells out only after the shop has opened, so a failure here leaves him in business
    // and the hits on the site standing.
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

int32_t Company::SellShop(ShopSite& site) {
    Shop* shop = site.GetShop();
    if (!shop) return 0;
    if (ShopSimulation* scene = shop->GetView() ? shop->GetView()->GetScene() : nullptr)
        scene->TakeStaffOff();
    // Worked out before the shop is deleted, since the refund depends on its fitted slots.
    const int32_t refund = Refund(*shop, site.GetCost());
    AddCash(refund);
    DeleteSiteShop(site);
    currentShop = nullptr;
    return refund;
}
