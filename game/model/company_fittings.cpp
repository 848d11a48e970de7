/*
 * Pairs changes to a shop's appliances and level with their payment through AddCash.
 */
#include "game/model/company.h"
#include "game/model/shop.h"
#include "game/model/shop_view.h"
#include "game/model/table_records.h"

namespace {

constexpr int32_t kRepairCostPerDamage = 10;

}  // namespace

void Company::BuyAppliance(Shop& shop, const FacilityDef& facility) {
    AddCash(-facility.price);
    shop.ClearSlotWear(facility.type);
}

std::optional<int32_t> Company::RepairAppliance(Shop& shop, int32_t type) {
    // Damage of 30 costs 300 hundredths, and a purse of exactly 300 still pays.
    const int32_t cost = shop.GetSlotDamage(type) * kRepairCostPerDamage;
    if (GetCash() < cost) return std::nullopt;
    AddCash(-cost);
    shop.RepairSlot(type);
    return cost;
}

int32_t Company::RemoveAppliance(Shop& shop, const FacilityDef& facility) {
    shop.RemoveSlot(facility.type);
    const int32_t refund = facility.price / 2;
    AddCash(refund);
    return refund;
}

void Company::UpgradeShop(Shop& shop, int32_t price) {
    shop.RaiseLevel();
    // The level is raised before this, because the scene loads by the shop's new level; without a
    // view or scene only the level and the cash change.
    if (ShopSimulation* scene = shop.GetView() ? shop.GetView()->GetScene() : nullptr)
        scene->Load(shop.GetLevel(), true);
    AddCash(-price);
}
