/*
 * Queues staff moves in two lists, girls and general staff, for PdaExit to carry out later.
 * AddPendingAllocation checks for a duplicate, then tests the member against the live shop scene
 * and the entries already queued, and links the member's record to the shop before storing the
 * entry. A refusal returns before a record or list has been changed. Removing and clearing work on
 * the lists alone.
 */
#include "game/screens/organiser/pending_allocations.h"

#include <algorithm>

#include "framework/app/main_framework.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_tables.h"
#include "game/model/girl_def.h"
#include "game/model/shop_view.h"
#include "game/model/table_records.h"

namespace {

// The view of that id and its shop; false when either is gone.
bool FindViewAndShop(int viewId, ShopSimulation** scene, Shop** shop) {
    // Guards the static_cast below, which is only valid for a shop view's id.
    if (!IsShopViewId(viewId)) return false;
    auto* view = static_cast<ShopScreen*>(GetScreenById(viewId));
    Company* company = GetGame().company.get();
    if (!view || !view->GetScene() || !company || !company->GetCity()) return false;
    *scene = view->GetScene();
    *shop = company->GetCity()->FindShopByView(viewId - kShopViewBit);
    // The scene has already been written when a missing shop makes this false, so callers may use
    // the two results only after true.
    return *shop != nullptr;
}

bool Holds(const std::vector<PendingAllocation>& list, int staffId) {
    return std::any_of(list.begin(), list.end(),
                       [&](const PendingAllocation& entry) { return entry.staffId == staffId; });
}

int CountFor(const std::vector<PendingAllocation>& list, int viewId) {
    return int(std::count_if(list.begin(), list.end(), [&](const PendingAllocation& entry) {
        return entry.viewId == viewId;
    }));
}

// Removing one entry is enough, because AddPendingAllocation refuses an id its list already holds.
bool RemoveFirst(std::vector<PendingAllocation>& list, int staffId) {
    const auto at = std::find_if(list.begin(), list.end(), [&](const PendingAllocation& entry) {
        return entry.staffId == staffId;
    });
    if (at == list.end()) return false;
    list.erase(at);
    return true;
}

}  // namespace

int PendingAllocations::AddPendingAllocation(int staffId, int viewId) {
    const bool girl = staffId < kFirstStaffId;
    std::vector<PendingAllocation>& list = girl ? girls_ : staff_;
    if (Holds(list, staffId)) return PendingResult::AlreadyPending;
    ShopSimulation* scene = nullptr;
    Shop* shop = nullptr;
    // When this is false the member is queued unchecked and the record is left alone; JoinShops
    // looks for the view again on leaving.
    if (FindViewAndShop(viewId, &scene, &shop)) {
        // The shop's level is how many staff it has room for.
        const int capacity = shop->GetLevel();
        if (girl) {
            if (scene->HasWorker(staffId)) return PendingResult::AlreadyWorking;
            const bool full = scene->CountFranchiseStaff() + CountFor(girls_, viewId) > 0;
            if ((capacity == 1 || capacity == 2) && (CountFor(staff_, viewId) > 0 || full))
                return PendingResult::GirlRefused;
            // The record names the new shop from now on, ahead of the actual move, and is set only
            // once no refusal can follow.
            if (GirlDef* record = GetGirlDef(staffId)) record->SetShop(shop);
        } else {
            if (capacity == 1) return PendingResult::StaffRefused;
            if (scene->HasWorker(staffId)) return PendingResult::AlreadyWorking;
            if (StaffDef* record = FindStaffDef(staffId)) record->shop = shop;
        }
    }
    // The id is narrowed to 16 bits, so it must fit in int16_t.
    list.push_back(PendingAllocation{int16_t(staffId), viewId});
    return PendingResult::Added;
}

// Takes out the queue entry only; the shop set on the girl's record when she was queued stays as
// it is.
bool PendingAllocations::RemovePendingGirl(int staffId) { return RemoveFirst(girls_, staffId); }

bool PendingAllocations::RemovePendingStaff(int staffId) { return RemoveFirst(staff_, staffId); }

void PendingAllocations::Clear() {
    girls_.clear();
    staff_.clear();
}
