/*
 * Keeps who works for the company, what the wardrobe holds and what gifts and courses cost. Ids
 * from kFirstStaffId up belong to staff, lower ones to girls, and hiring or firing updates both
 * the id list and the person's table record, which must agree. Firing a girl also sends her outfit
 * back through the wardrobe functions.
 */
#include "game/model/company.h"
#include "game/model/game_tables.h"
#include "game/model/stored_bounds.h"

#include <algorithm>

namespace {

constexpr int32_t kEmptiedSlots[] = {1, 3, 5, 6};
constexpr int32_t kTillDuty = 3;

bool Contains(const std::vector<int32_t>& ids, int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool Remove(std::vector<int32_t>& ids, int32_t id) {
    const auto it = std::find(ids.begin(), ids.end(), id);
    if (it == ids.end()) return false;
    ids.erase(it);
    return true;
}

// The default uniform and shoes stay with the company's stock, not the wardrobe.
bool IsDefaultItem(int32_t slot, int32_t item) {
    return (slot == kOutfitSlotClothes && item == kDefaultClothesId) ||
           (slot == kOutfitSlotShoes && item == kDefaultShoesId);
}

}  // namespace

// Hiring twice is harmless: an id already listed answers true and is not added again. An id
// without a record answers false before the list is touched.
bool Company::Hire(int32_t id) {
    if (id >= kFirstStaffId) {
        if (Contains(hiredStaffIds, id)) return true;
        StaffDef* member = FindStaffDef(id);
        if (!member) return false;
        hiredStaffIds.push_back(id);
        member->hired = 1;
        return true;
    }
    if (Contains(hiredGirlIds, id)) return true;
    GirlDef* girl = GetGirlDef(id);
    if (!girl) return false;
    hiredGirlIds.push_back(id);
    girl->hired = 1;
    return true;
}

// The list decides the answer: false when the id was not hired, true once it is removed, even if
// no record is found to reset.
bool Company::Fire(int32_t id) {
    if (id >= kFirstStaffId) {
        if (!Remove(hiredStaffIds, id)) return false;
        if (StaffDef* member = FindStaffDef(id)) {
            member->hired = 0;
            member->duty = -1;
        }
        return true;
    }
    if (!Remove(hiredGirlIds, id)) return false;
    GirlDef* girl = GetGirlDef(id);
    if (!girl) return true;
    // Her items are handed back before the slots below are erased, or their ids would be lost. The
    // loop changes the wardrobe only, so walking the outfit stays valid.
    for (const auto& [slot, item] : girl->outfit) {
        if (!IsDefaultItem(slot, item) && GetAccessoryDef(static_cast<int16_t>(item)))
            ReturnToWardrobe(item);
    }
    girl->hired = 0;
    girl->duty = -1;
    girl->morale = GirlDef::kStartMorale;
    girl->secondGauge = GirlDef::kStartMorale;
    for (int32_t slot : kEmptiedSlots) girl->outfit.erase(slot);
    girl->outfit[kOutfitSlotClothes] = kDefaultClothesId;
    girl->outfit[kOutfitSlotShoes] = kDefaultShoesId;
    // The bonuses follow from the outfit, so this comes after the last slot change.
    girl->RecomputeOutfitBonuses();
    return true;
}

void Company::ClearHiredLists() {
    hiredGirlIds.clear();
    hiredStaffIds.clear();
}

bool IsShopManned(const Shop* shop) {
    // Whether the person is hired is not asked: the duty says enough.
    if (!shop) return false;
    const GameTables& tables = GetGameTables();
    for (const auto& girl : tables.girls)
        if (girl->shop == shop && girl->duty == kTillDuty) return true;
    for (const auto& member : tables.staff)
        if (member->shop == shop && member->duty == kTillDuty) return true;
    return false;
}

void Company::SetWardrobe(const std::map<int32_t, int32_t>& items) {
    wardrobe = items;
    for (auto& [accessoryId, count] : wardrobe)
        count = StoredBounds::kWardrobeCount.ClampInt(count);
}

void Company::AddToWardrobe(int32_t accessoryId, int32_t count) {
    // An accessory not yet held gets an entry starting at 0.
    int32_t& held = wardrobe[accessoryId];
    held = StoredBounds::kWardrobeCount.Add(held, count);
}

// Stops at 0 and leaves the entry in place, which is what lets ReturnToWardrobe find it later; an
// accessory without an entry is not counted there.
void Company::TakeFromWardrobe(int32_t accessoryId) {
    const auto it = wardrobe.find(accessoryId);
    if (it != wardrobe.end() && it->second > 0) --it->second;
}

void Company::ReturnToWardrobe(int32_t accessoryId) {
    const auto it = wardrobe.find(accessoryId);
    if (it != wardrobe.end()) ++it->second;
}

void Company::GiveGift(GirlDef& girl, const GiftDef& gift) {
    girl.ChangeMorale(gift.morale, settings.personality);
    AddCash(-gift.value);
}

bool Company::BuyCourse(GirlDef& girl, const TrainingDef& course) {
    // The stat is raised first, so a refused course costs nothing.
    if (!girl.RaiseStat(course.type)) return false;
    AddCash(-course.value);
    return true;
}
