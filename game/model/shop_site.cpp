#include "game/model/shop_site.h"

#include "game/model/city_def.h"
#include "game/model/shop_view.h"

#include <algorithm>

namespace {

constexpr float kLeastBonus = 0.1f;
constexpr float kPerAdvertUnit = 0.0005f;
// The mercenary job that silences the rival's advertising.
constexpr int32_t kAdvertBlockedEffect = 7;

int32_t CustomersInShop(const Shop& shop) {
    const ShopSimulation* scene = shop.view ? shop.view->GetScene() : nullptr;
    return scene ? scene->CountActiveCustomers() : 0;
}

}  // namespace

ShopSite::ShopSite(int32_t index, const std::string& name, const std::u16string& fullName,
                   const std::string& locatorName, int32_t cost, int32_t color, int32_t type,
                   int32_t labelIndex, int16_t repGoal, uint8_t size, uint8_t billboards,
                   uint8_t hawkers, int32_t blimp, const std::string& advertLocator,
                   const std::string& bsadvertLocator)
    : index(index),
      name(name),
      fullName(fullName),
      locatorName(locatorName),
      advertLocator(advertLocator),
      bsadvertLocator(bsadvertLocator),
      cost(cost),
      color(color),
      type(type),
      labelIndex(labelIndex),
      repGoal(repGoal),
      size(size),
      billboards(billboards),
      hawkers(hawkers),
      blimp(blimp) {}

float ShopSite::GetRivalPull() const {
    if (!rival || rival->reputation == 0.0f) return 0.0f;
    // A new shop's reputation is 0: divide by 1 then, as the shop's pull does.
    const float divisor = shop && shop->reputation > 0.0f ? shop->reputation : 1.0f;
    const float advert = rival->lastEffect == kAdvertBlockedEffect ? 0.0f : 1.0f;
    const float bonus = static_cast<float>(size) * static_cast<float>(rival->level) * 0.25f +
                        rival->recovery +
                        advert * static_cast<float>(rivalAdvertValue) * kPerAdvertUnit -
                        static_cast<float>(rival->setback);
    return rival->reputation / divisor * std::max(bonus, kLeastBonus);
}

float ShopSite::GetShopPull() const {
    if (!shop) return 0.0f;
    const float divisor = rival && rival->reputation > 1.0f ? rival->reputation : 1.0f;
    const bool landmark = city && city->landmarkDays != 0;
    const bool blimp = city && city->blimpBought;
    const float bonus = (billboardDays != 0 ? 0.5f : 0.0f) + (landmark ? 1.0f : 0.0f) +
                        (blimp ? 2.0f : 0.0f) +
                        static_cast<float>(activeAdvertValue) * kPerAdvertUnit + shop->recovery +
                        static_cast<float>(size) * static_cast<float>(shop->level) * 0.25f -
                        static_cast<float>(CustomersInShop(*shop));
    return shop->reputation / divisor * std::max(bonus, kLeastBonus);
}

void ShopSite::DeleteShops() {
    rival.reset();
    shop.reset();
}
