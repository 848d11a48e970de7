// The scene's doors at work: who is near which door, the passages the
// characters count, staff stopped at the wrong side of a one-way door, and
// each door opened, closed or swung.

#include "game/shop/shop_doors.h"

#include <algorithm>
#include <cstring>

#include "engine/world/clump.h"
#include "engine/world/world_membership.h"
#include "framework/scene/inches.h"
#include "framework/scene/scene_names.h"
#include "game/shop/customer.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/general_staff.h"
#include "game/shop/patron.h"
#include "game/shop/shop_scene.h"
#include "game/shop/worker.h"

namespace {

// Played when a sliding leaf starts from rest; swinging leaves leave UpdateDoor before the code
// that plays it.
constexpr char kDoorSound[] = "misc/pile_of_clothes";
constexpr float kDoorSoundNear = Inches(10);
constexpr float kDoorSoundFar = Inches(50);
// Distance a leaf slides in one second at speed 1 and speed factor 1.
constexpr float kSlideUnit = Inches(10);
// A customer whose previous state was one of these may open a door: on the
// way in or out, or following its leader.
constexpr CustomerState kOpeningStates[] = {CustomerState::ToQueue, CustomerState::OnTheWayIn,
                                            CustomerState::Leave, CustomerState::HenchmanWalkingOut,
                                            CustomerState::Follow};

// Passages: 0 away, 2 came near, 1 went away again, 3 came near again.
constexpr int32_t kPassAway = 0;
constexpr int32_t kPassLeft = 1;
constexpr int32_t kPassNear = 2;
constexpr int32_t kPassBack = 3;

// Goes by the previous state, not the present one: a customer whose previous state is not listed
// gets no pair from CollectPairs, even when standing right at a door.
bool MayOpenDoors(const Patron* customer) {
    return std::find(std::begin(kOpeningStates), std::end(kOpeningStates),
                     customer->PreviousState()) != std::end(kOpeningStates);
}

// The state a staff member runs next, -1 for a character without a list.
int32_t FirstPendingState(const Actor* actor) {
    // The cast gives null for a character that is not a Worker, so such a character falls through
    // to -1, as does a worker with an empty queue.
    const auto* worker = dynamic_cast<const Worker*>(actor);
    return worker && worker->Queue().HasStates() ? int32_t(worker->PeekState()) : -1;
}

bool IsWalking(const Actor* actor) {
    const auto* worker = dynamic_cast<const Worker*>(actor);
    return worker &&
           (worker->State() == WorkerState::WalkTask || worker->State() == WorkerState::ToSpot);
}

// The sign of the distance along the open direction decides. With the door at the origin opening
// along +z, a place at z = -2 gives -2 and is behind; a place exactly in the door's plane gives 0
// and is not.
bool Behind(const ShopDoor& door, const RwVec3& place) {
    return RwVec3_Dot(RwVec3_Sub(place, door.Point()), door.OpenDirection()) < 0.0f;
}

}  // namespace

void ShopDoors::Update(float dt, ShopScene* scene) {
    if (heldOpen_) {
        // Held open, the doors ignore the characters: no pairs, passages or sounds are worked out.
        // The step is a whole second whatever the frame time, so sliding leaves run open in long
        // strides.
        for (ShopDoor& door : doors_) Move(&door, 1.0f, true);
        return;
    }
    // The order matters: StepPasses and UpdateDoor both read the pairs collected here, and
    // movedLeaves_ must start empty before the first door is updated.
    CollectPairs(*scene);
    StepPasses(*scene);
    movedLeaves_.clear();
    for (ShopDoor& door : doors_) UpdateDoor(&door, dt, scene);
}

void ShopDoors::CollectPairs(const ShopScene& scene) {
    pairs_.clear();
    for (Patron* customer : scene.Customers().All())
        if (MayOpenDoors(customer)) AddPairs(customer);
    for (Zinnet* member : scene.Staff().Girls()) AddPairs(member);
    for (GeneralStaff* member : scene.Staff().General()) AddPairs(member);
    for (Actor* actor : scene.Customers().Characters()) AddPairs(actor);
}

// Pairs the character with each door in reach, so one character may have several pairs, in the
// order of doors_. A character in no world gets none.
void ShopDoors::AddPairs(Actor* actor) {
    RpWorld* in = actor->GetWorld();
    if (!in) return;
    for (ShopDoor& door : doors_) {
        // Squared lengths are compared, which spares the square root; a character exactly at the
        // radius is outside. The world test keeps someone in the shop from working a kitchen door
        // whose coordinates happen to be close.
        const RwVec3 apart = RwVec3_Sub(actor->Position(), door.Point());
        if (RpClump_GetWorld(door.Clump()) == in && RwVec3_Dot(apart, apart) < door.RadiusSquared())
            pairs_.push_back({actor, &door});
    }
}

// The first in the order of doors_, not the closest one. Null means away from every door, which
// Pass takes as having gone away.
const ShopDoor* ShopDoors::FirstDoorNear(const Actor* actor) const {
    for (const DoorPair& pair : pairs_)
        if (pair.actor == actor) return pair.door;
    return nullptr;
}

// General staff count no passages.
void ShopDoors::StepPasses(const ShopScene& scene) {
    // All customers are stepped, including those CollectPairs passed over. These have no pair and
    // so count as away, even beside a door.
    for (Patron* customer : scene.Customers().All()) Pass(customer, FirstDoorNear(customer));
    for (Zinnet* member : scene.Staff().Girls()) Pass(member, FirstDoorNear(member));
    for (Actor* actor : scene.Customers().Characters()) Pass(actor, FirstDoorNear(actor));
}

// One tick of the passage count. A full round is 0, 2 on coming near, 1 on going away, 3 on coming
// near again and 0 on going away once more. The step from 1 to 3 needs a character on its way out,
// so one who merely comes back to the door stays at 1.
void ShopDoors::Pass(Actor* actor, const ShopDoor* door) {
    int32_t pass = actor->DoorPass();
    if (!door) {
        // The two tests cannot both fire in one call, since the first leaves 1 and the second
        // looks for 3.
        if (pass == kPassNear) pass = kPassLeft;
        if (pass == kPassBack) pass = kPassAway;
        actor->RecordDoorPass(pass);
        return;
    }
    if (pass == kPassAway) {
        pass = kPassNear;
    } else if (pass == kPassLeft && !actor->LeavesNoDirt()) {
        if (actor->StateAfterWalkValue() == int32_t(CustomerState::Gone) ||
            actor->StateAfterWalkValue() == int32_t(CustomerState::HenchmanWalkingOut))
            pass = kPassBack;
    } else if (pass == kPassLeft) {
        // A staff member about to walk out passes like a leaving customer. Another one is halted
        // if its walk ends behind a door that is not internal, unless it is about to storm out.
        // The count stays at 1 then, so the test is repeated in each update while it remains near.
        const int32_t next = FirstPendingState(actor);
        if (next == int32_t(WorkerState::WalkedOut)) {
            pass = kPassBack;
        } else if (next != int32_t(WorkerState::StormOut) && IsWalking(actor) &&
                   !door->Internal() && Behind(*door, actor->FinalDestination())) {
            actor->StopWalking();
        }
    }
    actor->RecordDoorPass(pass);
}

void ShopDoors::UpdateDoor(ShopDoor* door, float dt, ShopScene* scene) {
    Actor* nearest = nullptr;
    for (const DoorPair& pair : pairs_) {
        if (pair.door != door) continue;
        door->AddNearActor(pair.actor);
        // Ends up as the last character paired with this door, not the closest; the code below
        // just asks whether there is one.
        nearest = pair.actor;
    }
    if (door->Swings()) {
        Move(door, dt, false);
        return;
    }
    // True when the other leaf of the pair was updated earlier in this tick and has already moved
    // this one through Move. Without the check a linked pair would slide two steps per tick.
    const bool moved =
        std::find(movedLeaves_.begin(), movedLeaves_.end(), door) != movedLeaves_.end();
    // A start from rest sets the state and plays the sound; the leaf's own step waits for a later
    // update. A closing leaf that turns back does so silently.
    switch (door->CurrentState()) {
        case ShopDoor::State::Open:
            if (nearest) break;
            door->StartClosing();
            scene->PlaySound3D(kDoorSound, &door->Point(), kDoorSoundNear, kDoorSoundFar, 0);
            break;
        case ShopDoor::State::Closed:
            if (!nearest) break;
            door->StartOpening();
            scene->PlaySound3D(kDoorSound, &door->Point(), kDoorSoundNear, kDoorSoundFar, 0);
            break;
        case ShopDoor::State::Closing:
            // Reopened where it stands.
            if (nearest) {
                door->StartOpening();
                break;
            }
            [[fallthrough]];
        case ShopDoor::State::Opening:
            if (moved) break;
            // Both moving states end up here, so the direction is read from the state again.
            Move(door, dt, door->CurrentState() == ShopDoor::State::Opening);
            if (door->Linked()) movedLeaves_.push_back(door->Linked());
            break;
    }
}

// The linked leaf goes through Step rather than Move: two leaves linked to each other would
// otherwise call back and forth without end.
void ShopDoors::Move(ShopDoor* door, float dt, bool open) {
    Step(door, dt, open);
    if (ShopDoor* other = door->Linked()) Step(other, dt, open);
}

void ShopDoors::Step(ShopDoor* door, float dt, bool open) const {
    // A swinging leaf takes no notice of `open`; what counts for it is whether the doors are held
    // open.
    if (door->Swings()) {
        door->Swing(dt, heldOpen_);
    } else {
        // Each leaf uses its own speed. At factor 1, speed 2 and dt 0.05 the step is a tenth of
        // kSlideUnit.
        door->Slide(speedFactor_ * door->Speed() * dt * kSlideUnit, open);
    }
}

bool ShopDoors::Separate(const RwVec3& from, const RwVec3& to) const {
    return std::any_of(doors_.begin(), doors_.end(),
                       [&](const ShopDoor& door) { return door.Separates(from, to); });
}

void ShopDoors::Forget(const Actor* actor) {
    for (ShopDoor& door : doors_) door.Forget(actor);
}

ShopDoor* ShopDoors::Find(const char* name) {
    // The first match wins. The pointer leads into doors_, so it must not be kept past a Read or
    // Clear.
    for (ShopDoor& door : doors_)
        if (std::strcmp(GetClumpNameOrEmpty(door.Clump()), name) == 0) return &door;
    return nullptr;
}

// The scene's door functions, on its part.
void ShopScene::UpdateDoors(float dt) { doors_.Update(dt, this); }

bool ShopScene::MoveDoor(ShopDoor* door, float dt, bool open) {
    doors_.Move(door, dt, open);
    return false;
}

bool ShopScene::GetFirstDoorPoint(RwVec3* out) {
    // Without doors `out` is left as it was.
    if (doors_.Empty()) return false;
    *out = doors_.List().front().Point();
    return true;
}

void ShopScene::ForgetActor(Actor* actor) { doors_.Forget(actor); }
