/*
 * Runs a hired staff member's duties as a state machine stepped from Update. The action timer runs
 * down first, then a member with no customer and no listed states takes up cleaning or a calm
 * request, then the current state's step runs, so a step sees this update's timer and any newly
 * listed state. Steps move on through NextState, with follow-up states listed by PushState
 * beforehand. The staff record is optional: without it initialisation fails and the serving skill
 * is 0.
 */
#include "game/shop/general_staff.h"

#include <cmath>

#include "framework/scene/inches.h"
#include "game/model/table_records.h"
#include "game/shop/customer.h"
#include "game/shop/shop_process.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr int32_t kRosterBase = 512;
constexpr float kDeliverySpeed = 0.01f;
constexpr float kMopStop = Inches(10);
constexpr float kDirtPerHandOver = 0.05f;

}  // namespace

// Roster numbers count from staff id 512, so id 515 gives 3; without a record the answer is -512.
int GeneralStaffBase::GetRosterNumber() {
    return staffDef_ ? staffDef_->id - kRosterBase : -kRosterBase;
}

bool GeneralStaffBase::InitFromRecord() {
    if (!staffDef_) return false;
    Reset(staffDef_->id);
    // A delivery skill of 50 gives 50 * 0.01 + 1 = 1.5; a skill of 0 leaves the speed at 1.
    speed = float(staffDef_->delivery) * kDeliverySpeed + 1.0f;
    return true;
}

Worker::ServingRules GeneralStaffBase::GetServingRules() const {
    ServingRules rules;
    rules.dirtPerHandOver = kDirtPerHandOver;
    rules.skill = staffDef_ ? staffDef_->cooking : 0;
    return rules;
}

bool GeneralStaffBase::OnMessage(const ActorMessage* message) {
    // Answered as taken here, so the request does not reach Worker.
    if (message->type == MsgTakeBreak) return true;
    return Worker::OnMessage(message);
}

bool GeneralStaffBase::Update(float dt) {
    // While a host runs, the member's timer and state stand still, yet the answer stays true.
    if (GetShopProcess().runningHost) return true;
    if (!Worker::Update(dt)) return false;
    RunDownActionTime(dt);
    TakeRequests();
    RunState(dt);
    return true;
}

void GeneralStaffBase::TakeRequests() {
    if (HasCustomer() || HasListedStates()) return;
    if (HasCleaningJobs()) CleanNextJob();
    // Listed states are tested again because CleanNextJob may have added some: cleaning goes
    // before calm.
    if (RunErrands().CalmRequested() && !HasListedStates()) {
        PushState(WorkerState::Calm);
        NextState();
    }
}

void GeneralStaffBase::RunState(float dt) {
    switch (State()) {
        case WorkerState::Greeting:
            if (ActionTimeLeft() <= 0.0f) {
                RestartHandOverCount();
                NextState();
            }
            break;
        case WorkerState::IdleAtPost:
            if (HasListedStates()) NextState();
            break;
        case WorkerState::ToSpot:
            SpotStep();
            break;
        case WorkerState::WalkTask:
            WalkTaskStep();
            break;
        case WorkerState::Order:
            OrderStep(dt);
            break;
        case WorkerState::Serve:
            ServeStep(dt);
            break;
        case WorkerState::Refuse:
            RefuseStep();
            break;
        case WorkerState::Clean:
            CleanStep(dt);
            break;
        case WorkerState::CleanRest:
            CleanRestStep(dt);
            break;
        // Breaks are the girls': a member sent on one stays until reset.
        case WorkerState::WalkedOut:
        case WorkerState::AtSpot:
        case WorkerState::Break:
        case WorkerState::Calm:
        case WorkerState::StormOut:
        case WorkerState::CookChoose:
        case WorkerState::Cook:
            break;
    }
}

void GeneralStaffBase::SpotStep() {
    if (Movement() != MoveMode::Standing || !Scene() || !Scene()->PickEgg()) return;
    WaitAtSpot();
}

// A mop walk stops short once near its mess; on arrival a mop not wanted
// next goes.
void GeneralStaffBase::WalkTaskStep() {
    const WorkerState next = PeekState();
    if (Movement() != MoveMode::Standing) {
        // Only a waiting walk towards cleaning is cut short; NextState follows on a later update,
        // once the member stands.
        if (next == WorkerState::Clean && Movement() == MoveMode::Waiting) {
            const RwVec3 left = RwVec3_Sub(FinalDestination(), Position());
            if (std::sqrt(RwVec3_Dot(left, left)) <= kMopStop) StopWalking();
        }
        return;
    }
    if (next != WorkerState::Clean && next != WorkerState::CleanRest && HoldsMop()) {
        RemoveMop();
        SetWalkAnimation("walk");
    }
    NextState();
}

// The order's animation ends after half its length: its timer runs down
// here as well as in Update.
void GeneralStaffBase::OrderStep(float dt) {
    if (PlayingName() != "order") {
        SetActionTime(GetAnimDuration("order"));
        PlayNamedAnimation("order", 0);
    } else {
        // With a 2 second animation and steps of 0.1, Update and this line together take 0.2 per
        // update, so the state ends after about 1 second.
        SetActionTime(ActionTimeLeft() - dt);
    }
    if (ActionTimeLeft() <= 0.0f) NextState();
}

void GeneralStaffBase::RefuseStep() {
    if (Customer* customer = ServedCustomer()) {
        const ActorMessage refused = ActorMessage::Plain(MsgOrderFailed);
        customer->OnMessage(&refused);
    }
    // Listed before NextState so that there is a state to go to, whether or not a customer was
    // told.
    PushState(WorkerState::IdleAtPost);
    NextState();
}
