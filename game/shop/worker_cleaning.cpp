// A worker's cleaning jobs: floor mess and trash by their cell, appliances
// by their facility type, taken in key order.

#include <string>

#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "game/model/game_tables.h"
#include "game/shop/shop_scene.h"
#include "game/shop/worker.h"

namespace {

constexpr char kFloorClean[] = "clean03";
constexpr char kFloorCleanFallback[] = "clean";
constexpr char kApplianceClean[] = "cleanappliance";
constexpr char kCleanRest[] = "cleanidle";
constexpr float kRestBlend = 0.5f;

// The mess record of the cell, else the trash lying there.
bool FindFloorMess(ShopScene& scene, int32_t cell, RwXformMatrix* out) {
    if (scene.FindMessMatrix(cell, out)) return true;
    const auto trash = scene.Mess().Trash().find(cell);
    if (trash == scene.Mess().Trash().end() || !trash->second.clump || !trash->second.clump->xform)
        return false;
    *out = *RwXform_GetWorldMatrix(trash->second.clump->xform);
    return true;
}

}  // namespace

void Worker::CleanNextJob() {
    if (cleaning_.Running() || !Scene()) return;
    int32_t key = 0;
    int32_t kind = 0;
    if (!cleaning_.TakeFirst(&key, &kind)) return;
    RwXformMatrix target{};
    RwVec3 look{};
    RpWorld* where = Scene()->World();
    const char* animation = kApplianceClean;
    if (kind == kCleanAppliance) {
        if (!FindApplianceStand(key, &target, &look, &where)) return;
    } else {
        if (!FindFloorMess(*Scene(), key, &target)) return;
        look = target.pos;
        animation = HasAnim(kFloorClean) ? kFloorClean : kFloorCleanFallback;
    }
    WalkGrid* cleanGrid =
        where == Scene()->KitchenWorld() ? &Scene()->Grids().Kitchen() : &Scene()->Grids().Floor();
    RwVec3 spot = target.pos;
    RwVec3 free{};
    if (Scene()->FindFreeSpotNear(this, &target.pos, &free, true, cleanGrid, 0, nullptr, false))
        spot = free;
    if (!QueueWalk(WorkerState::Clean, where, spot, look, key + 1)) return;
    cleaning_.Start(kind, animation);
    taskValue_ = 0;
    PushState(WorkerState::WalkTask);
    PushState(WorkerState::Clean);
    StartNextTask();
}

// A kitchen appliance is cleaned from its staff spot in the kitchen (the
// shop's file has no stand locator for it); the others from their stand
// locator on the shop floor.
bool Worker::FindApplianceStand(int32_t type, RwXformMatrix* stand, RwVec3* look,
                                RpWorld** where) const {
    if (Scene()->IsApplianceInKitchen(type)) {
        const auto spot = Scene()->Grids().KitchenStaffSpots().find(type);
        const auto own = Scene()->Appliances().KitchenSpots().find(type);
        if (spot == Scene()->Grids().KitchenStaffSpots().end() ||
            own == Scene()->Appliances().KitchenSpots().end())
            return false;
        *stand = spot->second;
        *look = own->second.pos;
        *where = Scene()->KitchenWorld();
        return true;
    }
    const FacilityDef* facility = FindFacilityByType(type);
    const RwXformMatrix* at =
        facility ? Scene()->FindLocator(StandLocatorName(*facility).c_str()) : nullptr;
    if (!at) return false;
    const RwXformMatrix* own = Scene()->FindLocator(facility->locator.c_str());
    *stand = *at;
    *look = own ? own->pos : RwVec3_Add(at->pos, at->at);
    return true;
}

void Worker::LearnMessCells() {
    if (!Scene()) return;
    for (const auto& mess : Scene()->Mess().Decals()) {
        // Negative keys are the UFO's scorch marks, not cells.
        if (mess.first < 0) continue;
        const ActorMessage learned = ActorMessage::Number(MsgFloorMess, mess.first);
        OnMessage(&learned);
    }
}

// After a floor job the member rests; after an appliance job the next
// update sees no job running and walks back to the post.
bool Worker::CleanStep(float dt) {
    if (!cleaning_.Running()) {
        ReturnToPost();
        return false;
    }
    if (!PlayAction(cleaning_.Animation().c_str(), dt, false)) return false;
    if (taskValue_ > 0 && Scene()) Scene()->CleaningDone(taskValue_ - 1, cleaning_.Kind(), this);
    taskValue_ = 0;
    cleaning_.Finish();
    if (cleaning_.Kind() == kCleanFloor) {
        PlayBlended(kCleanRest, kRestBlend, true);
        SetState(WorkerState::CleanRest);
        cleaning_.StartRest();
    }
    return true;
}

void Worker::CleanRestStep(float dt) {
    if (cleaning_.RestOver(dt)) ReturnToPost();
}

void Worker::GiveUpCleaning() {
    cleaning_.GiveUp();
    queue_.ClearStates();
}
