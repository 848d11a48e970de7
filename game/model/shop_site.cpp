/*
 * Holds a site's shop and rival and works out how strongly each attracts customers. Each pull is
 * the store's reputation over its competitor's, times a bonus built from size, level, recovery and
 * advertising. Advertising set with SetAdvertValue reaches the shop's pull only after
 * ActivateAdvert, while the rival's value counts as soon as it is set.
 */
#include "game/model/shop_site.h"

#include "game/model/city_def.h"
#include "game/model/shop_view.h"
#include "game/model/stored_bounds.h"

#include <algorithm>

namespace {

// The floor keeps a store with a reputation from losing its whole pull when deductions outweigh
// its bonus.
constexpr float kLeastBonus = 0.1f;
constexpr float kPerAdvertUnit = 0.0005f;
// The mercenary job that silences the rival's advertising.
constexpr int32_t kAdvertBlockedEffect = 7;

int32_t CustomersInShop(const Shop& shop) {
    // A shop without a view, or whose view has no scene, counts as having no customers.
    const ShopSimulation* scene = shop.GetView() ? shop.GetView()->GetScene() : nullptr;
    return scene ? scene->CountActiveCustomers() : 0;
}

}  // namespace

ShopSite::ShopSite(int32_t initIndex, const std::string& initName,
                   const std::u16string& initFullName, const std::string& initLocatorName,
                   int32_t initCost, int32_t initColor, int32_t initType, int32_t initLabelIndex,
                   int16_t initRepGoal, uint8_t initSize, uint8_t initBillboards,
                   uint8_t initHawkers, int32_t initBlimp, const std::string& initAdvertLocator,
                   const std::string& initBsadvertLocator)
    : index(initIndex),
      name(initName),
      fullName(initFullName),
      locatorName(initLocatorName),
      advertLocator(initAdvertLocator),
      bsadvertLocator(initBsadvertLocator),
      cost(initCost),
      color(initColor),
      type(initType),
      labelIndex(initLabelIndex),
      repGoal(initRepGoal),
      size(initSize),
      billboards(initBillboards),
      hawkers(initHawkers),
      blimp(initBlimp) {}

float ShopSite::GetRivalPull() const {
    if (!rival || rival->GetReputation() == 0.0f) return 0.0f;
    // A new shop's reputation is 0: divide by 1 then, as the shop's pull does.
    const float divisor = shop && shop->GetReputation() > 0.0f ? shop->GetReputation() : 1.0f;
    const float advert = rival->GetLastEffect() == kAdvertBlockedEffect ? 0.0f : 1.0f;
    // Size 2 and level 2 give 1.0, and advertising of 1000 adds 0.5. With no recovery or setback,
    // a rival at 150 against a shop at 100 pulls 1.5 * 1.5 = 2.25.
    const float bonus = static_cast<float>(size) * static_cast<float>(rival->GetLevel()) * 0.25f +
                        rival->GetRecovery() +
                        advert * static_cast<float>(rivalAdvertValue) * kPerAdvertUnit -
                        static_cast<float>(rival->GetSetback());
    return rival->GetReputation() / divisor * std::max(bonus, kLeastBonus);
}

float ShopSite::GetShopPull() const {
    if (!shop) return 0.0f;
    // A rival's reputation of 1 or less divides by 1, so a weak rival cannot inflate the shop's
    // pull.
    const float divisor = rival && rival->GetReputation() > 1.0f ? rival->GetReputation() : 1.0f;
    const bool landmark = city && city->GetLandmarkDays() != 0;
    const bool blimpFlying = city && city->IsBlimpFlying();
    // Each active customer takes off a whole point, so a crowded shop attracts fewer. Size 2 and
    // level 3 give 1.5; with four customers and nothing else the sum is -2.5, and the floor makes
    // it 0.1.
    const float bonus = (billboardDays != 0 ? 0.5f : 0.0f) + (landmark ? 1.0f : 0.0f) +
                        (blimpFlying ? 2.0f : 0.0f) +
                        static_cast<float>(activeAdvertValue) * kPerAdvertUnit +
                        shop->GetRecovery() +
                        static_cast<float>(size) * static_cast<float>(shop->GetLevel()) * 0.25f -
                        static_cast<float>(CustomersInShop(*shop));
    return shop->GetReputation() / divisor * std::max(bonus, kLeastBonus);
}

void ShopSite::DeleteShops() {
    rival.reset();
    shop = nullptr;
}

// Stores the values unclamped, and sets the active one directly because it may differ from the
// value waiting for ActivateAdvert.
void ShopSite::RestoreAdverts(int32_t active, int32_t own, int32_t rivals) {
    activeAdvertValue = active;
    advertValue = own;
    rivalAdvertValue = rivals;
}

// Replaces the days left, even with a smaller number.
void ShopSite::StartBillboardCampaign(int32_t days) {
    billboardDays = StoredBounds::kBillboardDays.ClampInt(days);
}

void ShopSite::ExtendBillboardCampaign(int32_t days) {
    // Takes the longer campaign, not the sum: with 5 days left, 3 changes nothing and 7 gives 7 if
    // the bounds allow it.
    billboardDays = std::max(billboardDays, StoredBounds::kBillboardDays.ClampInt(days));
}

void ShopSite::CountBillboardDay() {
    // The check keeps a finished campaign at 0; a negative count would read as a running one in
    // GetShopPull.
    if (billboardDays != 0) --billboardDays;
}

void ShopSite::SetAdvertValue(int32_t value) {
    advertValue = StoredBounds::kAdvertValue.ClampInt(value);
}

void ShopSite::SetRivalAdvertValue(int32_t value) {
    rivalAdvertValue = StoredBounds::kAdvertValue.ClampInt(value);
}
