/*
 * Opens a shop on a site in one sequence: the site takes ownership, the shop becomes the company's
 * current one, its opening values are set and its view is loaded last.
 */
#include "game/model/shop_opening.h"

#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_session.h"
#include "game/model/shop_site.h"

#include <memory>

namespace {

constexpr char16_t kNewShopName[] = u"Shop Name";
constexpr int32_t kNewShopValue = 250;
// A site's cost factor is this over its cost.
constexpr float kCostFactorBase = 1000000.0f;

}  // namespace

ShopOpening TakingOver(const RivalShop& rival) {
    const float r = rival.GetReputation();
    // A rival at 160 hands over 100 + 30 = 130; one at 80 still gives 100.
    const float lead = r > kNewShopReputation ? (r - kNewShopReputation) * 0.5f : 0.0f;
    return {rival.GetLevel(), kNewShopReputation + lead, true};
}

bool OpenSiteShop(ShopSite& site, const ShopOpening& opening, int32_t viewIndex) {
    site.PlaceShop(std::make_unique<Shop>(site.GetIndex(), kNewShopName, kNewShopValue));
    Shop& shop = *site.GetShop();
    shop.Init();
    shop.SetLevel(opening.level);
    if (opening.takenFromRival) shop.MarkTakenFromRival();
    GetGame().company->SetCurrentShop(&shop);
    // The new shop's reputation is 0, so the campaign bonuses can lift this value.
    shop.SetReputation(opening.reputation);
    // A cost of 50000 gives 20; a cost of 0 skips the division.
    shop.SetCostFactor(site.GetCost() > 0 ? kCostFactorBase / float(site.GetCost()) : 0.0f);
    return OpenShopView(shop, viewIndex);
}
