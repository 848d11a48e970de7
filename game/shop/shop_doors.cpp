// The scene's doors at work: who is near which door, the passages the
// characters count, staff stopped at the wrong side of a one-way door, and
// each door opened, closed or swung.

#include <algorithm>
#include <utility>

#include "engine/world/clump.h"
#include "engine/world/world_membership.h"
#include "game/shop/customer.h"
#include "game/shop/general_staff.h"
#include "game/shop/patron.h"
#include "game/shop/shop_scene.h"
#include "game/shop/worker.h"
#include "game/shop/zinnet.h"

namespace {

constexpr char kDoorSound[] = "misc/pile_of_clothes";
constexpr float kDoorSoundNear = 25.4f;
constexpr float kDoorSoundFar = 127.0f;
constexpr float kSlideUnit = 25.4f;
// A customer whose previous state was one of these may open a door: on the
// way in or out, or following its leader.
constexpr int32_t kOpeningStates[] = {kCustomerToQueue, 4, kCustomerLeave, kCustomerHenchmanLast,
                                      kCustomerFollow};

// Passages: 0 away, 2 came near, 1 went away again, 3 came near again.
constexpr int32_t kPassAway = 0;
constexpr int32_t kPassLeft = 1;
constexpr int32_t kPassNear = 2;
constexpr int32_t kPassBack = 3;

bool MayOpenDoors(const Patron* customer) {
    return std::find(std::begin(kOpeningStates), std::end(kOpeningStates),
                     customer->previousState) != std::end(kOpeningStates);
}

// The state a staff member runs next, -1 for a character without a list.
int32_t FirstPendingState(const Actor* actor) {
    const auto* worker = dynamic_cast<const Worker*>(actor);
    return worker && !worker->stateList.empty() ? worker->stateList.front() : -1;
}

bool IsWalking(const Actor* actor) {
    return actor->state == Worker::kStateWalkTask || actor->state == Worker::kStateToSpot;
}

bool Behind(const ShopDoor& door, const RwVec3& place) {
    return RwVec3_Dot(RwVec3_Sub(place, door.point), door.openDirection) < 0.0f;
}

}  // namespace

void ShopScene::UpdateDoors(float dt) {
    if (doorsHeldOpen) {
        for (ShopDoor& door : doors) MoveDoor(&door, 1.0f, true);
        return;
    }
    CollectDoorPairs();
    StepDoorPasses();
    movedLeaves.clear();
    for (ShopDoor& door : doors) UpdateDoor(&door, dt);
}

void ShopScene::CollectDoorPairs() {
    doorPairs.clear();
    for (Patron* customer : Customers().All())
        if (MayOpenDoors(customer)) AddDoorPairs(customer);
    for (Zinnet* member : Staff().Girls()) AddDoorPairs(member);
    for (GeneralStaff* member : Staff().General()) AddDoorPairs(member);
    for (Actor* actor : Customers().Characters()) AddDoorPairs(actor);
}

void ShopScene::AddDoorPairs(Actor* actor) {
    RpWorld* in = actor->GetWorld();
    if (!in) return;
    for (ShopDoor& door : doors) {
        const RwVec3 apart = RwVec3_Sub(actor->position, door.point);
        if (RpClump_GetWorld(door.clump) == in && RwVec3_Dot(apart, apart) < door.radiusSquared)
            doorPairs.push_back({actor, &door});
    }
}

// General staff count no passages.
void ShopScene::StepDoorPasses() {
    const auto firstDoor = [this](const Actor* actor) -> const ShopDoor* {
        for (const DoorPair& pair : doorPairs)
            if (pair.actor == actor) return pair.door;
        return nullptr;
    };
    for (Patron* customer : Customers().All()) PassDoor(customer, firstDoor(customer));
    for (Zinnet* member : Staff().Girls()) PassDoor(member, firstDoor(member));
    for (Actor* actor : Customers().Characters()) PassDoor(actor, firstDoor(actor));
}

void ShopScene::PassDoor(Actor* actor, const ShopDoor* door) {
    int32_t& pass = actor->doorPass;
    if (!door) {
        if (pass == kPassNear) pass = kPassLeft;
        if (pass == kPassBack) pass = kPassAway;
        return;
    }
    if (pass == kPassAway) {
        pass = kPassNear;
    } else if (pass == kPassLeft && !actor->LeavesNoDirt()) {
        if (actor->stateAfterWalk == kCustomerGone ||
            actor->stateAfterWalk == kCustomerHenchmanLast)
            pass = kPassBack;
    } else if (pass == kPassLeft) {
        const int32_t next = FirstPendingState(actor);
        if (next == Worker::kStateWalkedOut) {
            pass = kPassBack;
        } else if (next != Worker::kStateStormOut && IsWalking(actor) && !door->internal &&
                   Behind(*door, actor->finalDestination)) {
            actor->StopWalking();
        }
    }
}

void ShopScene::UpdateDoor(ShopDoor* door, float dt) {
    Actor* nearest = nullptr;
    for (const DoorPair& pair : doorPairs) {
        if (pair.door != door) continue;
        door->AddNearActor(pair.actor);
        nearest = pair.actor;
    }
    if (door->kind == ShopDoor::kSwing) {
        MoveDoor(door, dt, false);
        return;
    }
    const bool moved = std::find(movedLeaves.begin(), movedLeaves.end(), door) != movedLeaves.end();
    switch (door->state) {
        case ShopDoor::kOpen:
            if (nearest) break;
            door->state = ShopDoor::kClosing;
            PlaySound3D(kDoorSound, &door->point, kDoorSoundNear, kDoorSoundFar, 0);
            break;
        case ShopDoor::kClosed:
            if (!nearest) break;
            door->state = ShopDoor::kOpening;
            PlaySound3D(kDoorSound, &door->point, kDoorSoundNear, kDoorSoundFar, 0);
            break;
        case ShopDoor::kClosing:
            // Reopened where it stands.
            if (nearest) {
                door->state = ShopDoor::kOpening;
                break;
            }
            [[fallthrough]];
        case ShopDoor::kOpening:
            if (moved) break;
            MoveDoor(door, dt, door->state == ShopDoor::kOpening);
            if (door->linked) movedLeaves.push_back(door->linked);
            break;
        default:
            break;
    }
}

bool ShopScene::MoveDoor(ShopDoor* door, float dt, bool open) {
    if (door->kind == ShopDoor::kSwing) {
        door->Swing(dt, doorsHeldOpen != 0);
    } else {
        door->Slide(doorSpeedFactor * door->speed * dt * kSlideUnit, open);
    }
    if (ShopDoor* other = door->linked) {
        // Unlinked meanwhile, so the pair does not recurse.
        ShopDoor* back = std::exchange(other->linked, nullptr);
        MoveDoor(other, dt, open);
        other->linked = back;
    }
    return false;
}

bool ShopScene::DoorSeparates(const RwVec3& from, const RwVec3& to) {
    return std::any_of(doors.begin(), doors.end(),
                       [&](const ShopDoor& door) { return door.Separates(from, to); });
}

bool ShopScene::GetFirstDoorPoint(RwVec3* out) {
    if (doors.empty()) return false;
    *out = doors.front().point;
    return true;
}

void ShopScene::ForgetActor(Actor* actor) {
    for (ShopDoor& door : doors) door.Forget(actor);
}
