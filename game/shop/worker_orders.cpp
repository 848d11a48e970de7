// A worker taking an order: the refusal, or the states and walks of taking,
// fetching, bringing back and handing over; and where an order is fetched.

#include <string>

#include "engine/world/random.h"
#include "game/model/company.h"
#include "game/model/game_tables.h"
#include "game/model/product_def.h"
#include "game/model/shop.h"
#include "game/shop/shop_names.h"
#include "game/shop/shop_scene.h"
#include "game/shop/worker.h"

namespace {

constexpr char kPassage[] = "teleport";
// About one order in ten shows the till at normal speed.
constexpr uint32_t kTillShown = 10;

// The facility's type, -1 without one.
int32_t TypeOf(const FacilityDef* facility) { return facility ? facility->type : -1; }

}  // namespace

std::string Worker::StandLocatorName(const FacilityDef& facility) {
    std::string name;
    // Each 16-bit character is cut down to one char, so only names within the single-byte range
    // come through unchanged.
    for (const char16_t c : facility.name) name.push_back(char(c));
    return StaffSpotName(name);
}

// Makeable now, and a facility that needs the grill only with someone on it.
bool Worker::MayMake(int32_t productId, const FacilityDef** facility) const {
    // The facility is written only once the product has proved makeable, so the caller starts it
    // at null. A product whose facility is not found may still be made, and the null pointer is
    // passed on.
    const Shop* shop = Scene() ? Scene()->GetShop() : nullptr;
    const ProductDef* def = GetProductDef(productId);
    if (!shop || !def || shop->CountMakeable(productId, false) <= 0) return false;
    *facility = FindFacilityByType(def->GetRequiredFacility(0));
    return !*facility || (*facility)->city <= 0 || IsShopManned(shop);
}

void Worker::TakeOrder(int32_t productId) {
    product_ = int16_t(productId);
    const FacilityDef* facility = nullptr;
    // A refusal undoes the product set above and queues no walk; the timer is given the length of
    // the refusal animation.
    if (!MayMake(productId, &facility)) {
        product_ = -1;
        actionTimer_ = GetAnimDuration("na");
        PlayNamedAnimation("na", 0);
        PushState(WorkerState::Refuse);
        return;
    }
    PushState(WorkerState::Order);
    // The random draw comes first, so one number is used up whatever the speed setting. A draw of
    // 30 shows the till, 31 does not.
    const bool tillShown = RpRandGen_Next() % kTillShown == 0 && SpeedSetting() == 0;
    ClearTasks();
    PushState(WorkerState::Serve);
    // The fetch is queued before the way back, so the two walks run in that order. Either may
    // queue nothing, and the order is taken all the same.
    QueueFetch(facility);
    QueueReturnToCounter();
    handOver_.TakeOrder(tillShown);
    taskStarted_ = true;
}

void Worker::QueueFetch(const FacilityDef* facility) {
    const int32_t type = TypeOf(facility);
    RwXformMatrix standAt{};
    RwXformMatrix lookAtOut{};
    const int32_t found = FindOrderPoints(type, &standAt, &lookAtOut);
    // Zero also covers a missing scene, which is why Scene() is used unchecked below.
    if (found == 0) return;
    RwVec3 stand = standAt.pos;
    RwVec3 free{};
    if (Scene()->FindFreeSpotNear(this, &standAt.pos, &free, false, nullptr, 0, nullptr, false))
        stand = free;
    RpWorld* world =
        Scene()->IsApplianceInKitchen(type) ? Scene()->KitchenWorld() : Scene()->World();
    // The facility's type goes along only when the walk leads to the facility itself; a walk to
    // the passage passes -1.
    if (!QueueWalk(WorkerState::Serve, world, stand, lookAtOut.pos, found == 1 ? type : -1)) return;
    // The slot is used only once the walk is queued, and only for a type from 0 up to, but not
    // including, kShopSlots.
    if (Scene()->GetShop() && type >= 0 && type < kShopSlots) Scene()->GetShop()->UseSlot(type);
    PushState(WorkerState::WalkTask);
    PushState(WorkerState::Serve);
}

void Worker::QueueReturnToCounter() {
    if (!AssignedServePoint() || !Scene()) return;
    const RwVec3 locator = AssignedServePoint()->CounterSpot();
    RwVec3 target = locator;
    RwVec3 free{};
    if (Scene()->FindFreeSpotNear(this, &locator, &free, true, nullptr, 0, nullptr, false))
        target = free;
    // Faces the head of the queue, but at the target's own height, so the look direction stays
    // level.
    const RwVec3 look{AssignedServePoint()->QueueHead().x, target.y,
                      AssignedServePoint()->QueueHead().z};
    if (!QueueWalk(WorkerState::Serve, Scene()->World(), target, look, -1)) return;
    PushState(WorkerState::WalkTask);
    PushState(WorkerState::Serve);
}

// Returns 0 when no points are found, 1 for the facility's own stand and look points, and 2 for
// the passage to the kitchen. QueueFetch relies on the difference between 1 and 2.
int32_t Worker::FindOrderPoints(int32_t facilityType, RwXformMatrix* standAt,
                                RwXformMatrix* lookAtOut) {
    const FacilityDef* facility = FindFacilityByType(facilityType);
    if (!facility || !Scene()) return 0;
    const std::string stand = StandLocatorName(*facility);
    if (facilityType != 0 && Scene()->IsApplianceInKitchen(facilityType)) {
        // With the shop manned the worker goes only as far as the passage, and the look point is
        // the passage itself.
        if (IsShopManned(Scene()->GetShop())) {
            if (!Scene()->CopyKitchenLocator(kPassage, standAt)) return 0;
            *lookAtOut = *standAt;
            return 2;
        }
        // The kitchen maps hold the spots of installed appliances.
        const auto spot = Scene()->Grids().KitchenStaffSpots().find(facilityType);
        const auto appliance = Scene()->Appliances().KitchenSpots().find(facilityType);
        // Both maps must know the appliance, one for where to stand and the other for where to
        // look; otherwise there is no fetch walk.
        if (spot == Scene()->Grids().KitchenStaffSpots().end() ||
            appliance == Scene()->Appliances().KitchenSpots().end())
            return 0;
        *standAt = spot->second;
        *lookAtOut = appliance->second;
        return 1;
    }
    const RwXformMatrix* standLocator = Scene()->FindLocator(stand.c_str());
    const RwXformMatrix* facilityLocator = Scene()->FindLocator(facility->locator.c_str());
    // Both locators are checked before either output is written, so a failure here leaves the
    // caller's matrices untouched.
    if (!standLocator || !facilityLocator) return 0;
    *standAt = *standLocator;
    *lookAtOut = *facilityLocator;
    return 1;
}
