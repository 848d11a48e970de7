#include "game/shop/general_staff.h"

#include <cmath>

#include "game/model/table_records.h"
#include "game/shop/customer.h"
#include "game/shop/shop_process.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr int32_t kRosterBase = 512;
constexpr float kDeliverySpeed = 0.01f;
constexpr float kSpotWait = 10.0f;
constexpr float kMopStop = 25.4f;
constexpr float kDirtPerHandOver = 0.05f;

}  // namespace

int GeneralStaffBase::GetRosterNumber() {
    return staffDef ? staffDef->id - kRosterBase : -kRosterBase;
}

bool GeneralStaffBase::InitFromRecord() {
    if (!staffDef) return false;
    Reset(staffDef->id);
    speed = float(staffDef->delivery) * kDeliverySpeed + 1.0f;
    return true;
}

Worker::ServingRules GeneralStaffBase::GetServingRules() const {
    ServingRules rules;
    rules.dirtPerHandOver = kDirtPerHandOver;
    rules.skill = staffDef ? staffDef->cooking : 0;
    return rules;
}

bool GeneralStaffBase::OnMessage(const ActorMessage* message) {
    if (message->type == MsgTakeBreak) return true;
    return Worker::OnMessage(message);
}

bool GeneralStaffBase::Update(float dt) {
    if (GetShopProcess().runningHost) return true;
    if (!Worker::Update(dt)) return false;
    if (actionTimer > 0.0f) actionTimer -= dt;
    TakeRequests();
    RunState(dt);
    return true;
}

void GeneralStaffBase::TakeRequests() {
    if (customer || !stateList.empty()) return;
    if (!cleaningJobs.empty()) CleanNextJob();
    if (calmRequested && stateList.empty()) {
        PushState(kStateCalm);
        NextState();
    }
}

void GeneralStaffBase::RunState(float dt) {
    switch (State()) {
        case kStateGreeting:
            if (actionTimer <= 0.0f) {
                handOverFrames = 0;
                NextState();
            }
            break;
        case kStateIdleAtPost:
            if (!stateList.empty()) NextState();
            break;
        case kStateToSpot:
            SpotStep();
            break;
        case kStateWalkTask:
            WalkTaskStep();
            break;
        case kStateOrder:
            OrderStep(dt);
            break;
        case kStateServe:
            ServeStep(dt);
            break;
        case kStateRefuse:
            RefuseStep();
            break;
        case kStateClean:
            CleanStep(dt);
            break;
        case kStateCleanRest:
            CleanRestStep(dt);
            break;
        default:
            break;
    }
}

void GeneralStaffBase::SpotStep() {
    if (Movement() != MoveMode::Standing || !Scene() || !Scene()->PickEgg()) return;
    ChooseIdle();
    SetState(kStateAtSpot);
    spotWaitTimer = kSpotWait;
}

// A mop walk stops short once near its mess; on arrival a mop not wanted
// next goes.
void GeneralStaffBase::WalkTaskStep() {
    const int32_t next = PeekState();
    if (Movement() != MoveMode::Standing) {
        if (next == kStateClean && Movement() == MoveMode::Waiting) {
            const RwVec3 left = RwVec3_Sub(FinalDestination(), Position());
            if (std::sqrt(RwVec3_Dot(left, left)) <= kMopStop) StopWalking();
        }
        return;
    }
    if (next != kStateClean && next != kStateCleanRest && mop) {
        RemoveMop();
        SetWalkAnimation("walk");
    }
    NextState();
}

// The order's animation ends after half its length: its timer runs down
// here as well as in Update.
void GeneralStaffBase::OrderStep(float dt) {
    if (playingName != "order") {
        actionTimer = GetAnimDuration("order");
        PlayNamedAnimation("order", 0);
    } else {
        actionTimer -= dt;
    }
    if (actionTimer <= 0.0f) NextState();
}

void GeneralStaffBase::RefuseStep() {
    if (customer) {
        const ActorMessage refused = ActorMessage::Plain(MsgOrderFailed);
        customer->OnMessage(&refused);
    }
    PushState(kStateIdleAtPost);
    NextState();
}
