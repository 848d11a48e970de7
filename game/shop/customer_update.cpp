// The customer's frame: the actor's step, litter, the vomit's side, the
// carried tray and bag, then the visit's state; and the walk between states.

#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/random.h"
#include "framework/scene/inches.h"
#include "game/model/game_tables.h"
#include "game/shop/customer.h"
#include "game/shop/serve_point.h"
#include "game/shop/shop_matrices.h"
#include "game/shop/shop_process.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr float kHastyMood = 270.0f;
constexpr float kNearDestination = Inches(10);
constexpr float kVomitDrop = 4.5f;
constexpr float kHeldTrayAhead = 3.0f;
constexpr float kCarriedBagDrop = 1.5f;
constexpr int32_t kHand = 10;
constexpr int32_t kOtherHand = 30;
constexpr int32_t kHead = 0;

}  // namespace

// The order matters. The actor's step comes first, so the hands are posed before the tray is put
// into them. The state runs last, so a tray slide in StandUp or ReturnTray overrides the held
// position of the same frame.
bool Customer::Update(float dt) {
    if (!Actor::Update(dt)) return false;
    DropLitter(dt);
    TurnVomitToCamera(dt);
    if (tray_ && State() != CustomerState::Eating) HoldTray();
    SwingBag(dt);
    RunState(dt);
    return true;
}

// The timer runs only during the meal or on the walk to the tray stack, and stands still
// otherwise.
void Customer::DropLitter(float dt) {
    const bool littering =
        State() == CustomerState::Eating ||
        (State() == CustomerState::Walking && StateAfterWalk() == CustomerState::ReturnTray);
    if (!littering || !OnFloorGrid()) return;
    messTimer_ -= dt;
    if (messTimer_ > 0.0f) return;
    const RwVec3 hand = BonePosition(kHand);
    Scene()->DropTrash(&hand, true);
    // With a fraction from 0 to 1 the next litter comes after 10 to 60 s; 0.5 gives 35 s.
    messTimer_ = 10.0f + RandomFraction() * 50.0f;
}

// The spray turns to the side of the head the camera sees.
void Customer::TurnVomitToCamera(float dt) {
    if (vomitEmitter_.IsEnabled() && Scene() && Scene()->Cameras().Current() &&
        Scene()->Cameras().Current()->object.xform) {
        const RwXformMatrix* head = GetBoneMatrix(kHead);
        const RwVec3 p = RwVec3_Sub(BonePosition(kHead), RwVec3{0.0f, kVomitDrop, 0.0f});
        const RwVec3 a = head ? head->at : GetWorldMatrix().at;
        const RwVec3 c = RwXform_GetWorldMatrix(Scene()->Cameras().Current()->object.xform)->pos;
        // The vertical part of the cross product of the facing and the line from camera to head.
        // Its sign tells on which side the camera stands.
        const float k = a.x * (p.z - c.z) - a.z * (p.x - c.x);
        // The stored side means the angle is set on a change and not every frame. At exactly zero
        // the old side stays.
        if (vomitSide_ && k < 0.0f) {
            vomitEmitter_.SetAngleParam(kPi / 4.0f);
            vomitSide_ = 0;
        } else if (!vomitSide_ && k > 0.0f) {
            vomitEmitter_.SetAngleParam(-kPi / 4.0f);
            vomitSide_ = 1;
        }
    }
    // Outside the test, so the emitter is stepped while disabled or without a camera too.
    vomitEmitter_.Update(dt);
}

// Builds the tray's pose from the two hand bones: right runs from hand to hand, at lies level and
// square to it. If a bone is missing it returns false and leaves the output untouched, and callers
// then keep the tray where it is.
bool Customer::HandsMatrix(RwXformMatrix* out) {
    const RwXformMatrix* first = GetBoneMatrix(kHand);
    const RwXformMatrix* second = GetBoneMatrix(kOtherHand);
    if (!first || !second) return false;
    const RwXformMatrix body = GetWorldMatrix();
    const RwVec3 up{0.0f, 1.0f, 0.0f};
    const RwVec3 right = Normalised(RwVec3_Sub(second->pos, first->pos), body.right);
    const RwVec3 at = Normalised(RwVec3_Cross(right, up), body.at);
    RwVec3 middle{};
    LerpVec3(&middle, &first->pos, &second->pos, 0.5f);
    *out = RwXformMatrix_Identity();
    out->flags = RW_MATRIX_ORTHONORMAL;
    out->right = right;
    // Recomputed from the other two axes, so the tray tilts when one hand is higher and the matrix
    // stays orthonormal, as its flag says. With level hands, right (1,0,0) and at (0,0,1) give
    // (0,1,0).
    out->up = RwVec3_Cross(at, right);
    out->at = at;
    out->pos = RwVec3_Add(middle, RwVec3_Scale(body.at, kHeldTrayAhead));
    return true;
}

// Needs a tray; both callers test for one first.
void Customer::HoldTray() {
    RwXformMatrix hands{};
    if (tray_->xform && HandsMatrix(&hands))
        RwXform_Transform(tray_->xform, &hands, RW_COMBINE_REPLACE);
}

// The bag hangs at the hand and swings with the chain's end.
void Customer::SwingBag(float dt) {
    if (!bag_ || !bag_->xform || !bag_->xform->parent || !bagChain_) return;
    const RwXformMatrix hand = *RwXform_GetWorldMatrix(bag_->xform->parent);
    bagChain_->SetAnchor(hand.pos);
    bagChain_->Update(dt);
    // The bag's up axis points from the chain's end to the hand. The fallback covers a chain whose
    // end lies in the hand, where there is no direction.
    const RwVec3 up = Normalised(RwVec3_Sub(hand.pos, bagChain_->GetPositions().back()),
                                 RwVec3{0.0f, 1.0f, 0.0f});
    const RwVec3 right = Normalised(RwVec3_Cross(up, hand.at), RwVec3{1.0f, 0.0f, 0.0f});
    RwXformMatrix world = RwXformMatrix_Identity();
    world.flags = RW_MATRIX_ORTHONORMAL;
    world.right = right;
    world.up = up;
    world.at = RwVec3_Cross(right, up);
    world.pos = RwVec3_Sub(hand.pos, RwVec3_Scale(up, kCarriedBagDrop));
    // The bag is a child of the hand's frame, so its world pose is taken back into the hand's
    // space. Set directly, it would have the hand's transform applied a second time.
    RwXformMatrix inverse{};
    RwXformMatrix local{};
    RwXformMatrix_Invert(&inverse, &hand);
    RwXformMatrix_Multiply(&local, &world, &inverse);
    RwXform_Transform(bag_->xform, &local, RW_COMBINE_REPLACE);
}

// One handler runs per frame. A state set inside a handler gets its own step on the next frame.
void Customer::RunState(float dt) {
    switch (State()) {
        case CustomerState::ToQueue:
            WalkToQueue();
            break;
        case CustomerState::WaitForStaff:
            CheckPatience(dt);
            break;
        case CustomerState::AtCounter:
            AtCounter(dt);
            break;
        case CustomerState::Order:
            Order(dt);
            break;
        case CustomerState::Eating:
            Eat(dt);
            break;
        case CustomerState::Receive:
            Receive(dt);
            break;
        case CustomerState::Leave:
            Leave(dt);
            break;
        case CustomerState::LeaveCounter:
            LeaveCounter();
            break;
        case CustomerState::Sick:
            BeSick(dt);
            break;
        case CustomerState::Slipped:
            LieAfterSlip(dt);
            break;
        case CustomerState::ReturnTray:
            ReturnTray(dt);
            break;
        case CustomerState::Idle:
            UpdateIdle(dt, nullptr);
            break;
        case CustomerState::ToSpot:
            // An idle played on the way would stop the walk's steps, and
            // with them the walk.
            if (IsSettled()) {
                SetState(CustomerState::Idle);
                spotTimer_ = 10.0f + RandomFraction() * 5.0f;
                UpdateIdle(dt, nullptr);
            }
            break;
        case CustomerState::Follow:
            Follow(dt);
            break;
        case CustomerState::Walking:
            Walking(dt);
            break;
        case CustomerState::HenchmanToCounter:
            ArriveForDemand(dt);
            break;
        case CustomerState::HenchmanDemanding:
            Demand(dt);
            break;
        case CustomerState::HenchmanDemandShown:
            WaitOnDemand(dt);
            break;
        case CustomerState::HenchmanWarned:
            Warn(dt);
            break;
        case CustomerState::HenchmanWalkingOut:
            FinishWalkingOut(dt);
            break;
        // Nothing here moves these states on; a change has to come from outside this switch.
        case CustomerState::OnTheWayIn:
        case CustomerState::Abducted:
        case CustomerState::AwaitOrder:
        case CustomerState::Gone:
        case CustomerState::Captured:
            break;
    }
}

// The state changes only when the route is accepted, so without a serve point, an entrance or a
// route this is tried again next frame.
void Customer::WalkToQueue() {
    if (!AssignedServePoint() || !entrance_) return;
    // A copy, because the goal is appended and the entrance's own path must stay as it is.
    std::vector<RwVec3> waypoints = entrance_->path;
    waypoints.push_back(AssignedServePoint()->QueueSlots().empty()
                            ? AssignedServePoint()->QueueHead()
                            : AssignedServePoint()->QueueSlots().front());
    if (!WalkRoute(waypoints, &AssignedServePoint()->ServePos(), nullptr)) return;
    SetState(CustomerState::Walking);
    EnterAfterWalk(CustomerState::AtCounter);
}

void Customer::Walking(float dt) {
    const float mood = visitProfile_->GetMood();
    // Switches between these two gaits alone, so another one, such as "walksick", is kept whatever
    // the mood.
    if (WalkAnimation() == "walk" && mood >= kHastyMood)
        SetWalkAnimation("walkhasty");
    else if (WalkAnimation() == "walkhasty" && mood < kHastyMood)
        SetWalkAnimation("walk");

    if (IsSettled()) {
        // The next state is entered first, and the tests below read it through State(). The zeroed
        // timer is what ReturnTray takes for its first frame and BeSick for its start.
        SetState(StateAfterWalk());
        stateTimer_ = 0.0f;
        if (State() == CustomerState::Eating)
            StartMeal();
        else
            UpdateIdle(dt, nullptr);
        return;
    }
    // The clock stays at zero until StandUp starts it at 0.1, so sickness needs a finished meal.
    // With a delay of 5 it breaks out after about 4.9 s of walking.
    if (OnFloorGrid() && !sickOnce_ && serviceScore_ < sicknessThreshold_ &&
        sicknessClock_ > 0.0f) {
        sicknessClock_ += dt;
        if (sicknessClock_ > sicknessDelay_) {
            // Without the tray, the Leave after the sickness heads for the door and not for the
            // stack.
            ReleaseTray();
            SetState(CustomerState::Sick);
            stateTimer_ = 0.0f;
            SetWalkAnimation("walk");
            return;
        }
    }
    // A customer held up within ten inches of the goal counts as arrived, or a blocked last step
    // could keep them waiting. For the stack the walk is stopped; for the door the customer is
    // gone at once.
    if (Movement() == MoveMode::Waiting) {
        const RwVec3 left = RwVec3_Sub(FinalDestination(), Position());
        if (RwVec3_Dot(left, left) <= kNearDestination * kNearDestination) {
            if (StateAfterWalk() == CustomerState::ReturnTray)
                StopWalking();
            else if (StateAfterWalk() == CustomerState::Gone)
                SetState(CustomerState::Gone);
        }
    }
    CheckPatience(dt);
    // The steps above may have changed the state, and a slip must not replace it.
    if (State() == CustomerState::Walking) SlipCheck();
}

bool Customer::SlipCheck() {
    if (GetShopProcess().runningHost || !OnFloorGrid()) return false;
    // Clearing the lowest bit rounds down to an even cell, so a block of two by two shares one
    // mark: column 7 and row 4 read cell 6, 4.
    const int32_t column = CurrentCell().column & ~1;
    const int32_t row = CurrentCell().row & ~1;
    if (!Grid()->Contains(column, row)) return false;
    const PathCell& block = Grid()->Cell(column, row);
    const bool vomit = block.HasDecalMark();
    const bool mess = block.IsMarked();
    // The first flag reacts to vomit alone, the second to either mark.
    if (!((slipsOnVomit_ && vomit) || (slipsOnAnyMess_ && (vomit || mess)))) return false;
    const RwVec3 ahead = RwVec3_Add(Position(), GetWorldMatrix().at);
    // Puts the customer on the present spot, looking one step ahead, so place and facing are kept
    // for the fall.
    TeleportTo(&Position(), &ahead);
    StopWalking();
    // Cleared so that the same mess does not bring the customer down again after getting up.
    slipsOnVomit_ = slipsOnAnyMess_ = false;
    slipStarted_ = slipSoundPlayed_ = 0;
    SetState(CustomerState::Slipped);
    // LieAfterSlip counts this down before the wait for help begins.
    stateTimer_ = GetAnimDuration("slipup");
    return true;
}
