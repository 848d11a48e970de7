// A girl's two errands away from her post: the break she is sent on and
// the calming of a customer who slipped. Each queues the walk there and the
// walk back, then runs its stay in between.

#include "engine/core/vector.h"
#include "game/model/girl_def.h"
#include "game/shop/customer.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/franchise_staff.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr float kBreakTime = 30.0f;
constexpr float kBreakGaugeRate = 10.0f;
constexpr float kBreakMoraleRate = 1.0f;
constexpr float kCalmReach = 0.8f;
constexpr char kFloorBreak[] = "zinnetMicrowave";
constexpr char kKitchenBreak[] = "break";
constexpr char kUpkeepPost[] = "upkeep";
constexpr char kJuicerPost[] = "zinnetJuicer";
constexpr char kJuicer[] = "juicer";
constexpr char kCalm[] = "calm";

bool TakesABreak(const Worker* member) {
    return member->State() == WorkerState::Break || member->PeekState() == WorkerState::Break;
}

}  // namespace

void FranchiseStaffBase::BreakStep(float dt) {
    WorkerErrands& errands = RunErrands();
    if (errands.BreakRequested()) {
        SetWalkAnimation("walk");
        QueueBreakWalks();
        errands.TakeBreakRequest();
        WatchQueuedWalks();
        errands.ArriveOnBreak(false);
    }
    if (errands.OnBreak()) {
        if (!errands.BreakTimerStarted()) StartBreakTimer(kBreakTime);
        UpdateIdle(dt, nullptr);
        if (InMainUpdate() && girl_) {
            girl_->AddSecondGauge(kBreakGaugeRate * dt);
            ChangeMorale(kBreakMoraleRate * dt);
        }
        if (ActionTimeLeft() <= 0.0f) errands.EndBreak();
        return;
    }
    if (WalkQueued()) {
        // The walk comes back to this state on arrival.
        if (StartQueuedWalk()) errands.ArriveOnBreak(true);
        return;
    }
    NextState();
}

// To the break spot of her world, or beside a girl of another counter who
// is on a break already; a missing spot leaves only the walk back.
void FranchiseStaffBase::QueueBreakWalks() {
    RwXformMatrix spot{};
    bool found = false;
    if (Scene() && Scene()->KitchenWorld() && GetWorld() == Scene()->KitchenWorld()) {
        found = Scene()->CopyKitchenLocator(kKitchenBreak, &spot);
    } else if (const RwXformMatrix* floor = Scene() ? Scene()->FindLocator(kFloorBreak) : nullptr) {
        spot = *floor;
        found = true;
    }
    if (found) {
        RwVec3 target = spot.pos;
        AnotherGirlOnBreak(&target);
        if (QueueWalk(WorkerState::Break, GetWorld(), target, spot.pos)) {
            PushState(WorkerState::WalkTask);
            PushState(WorkerState::Break);
        }
    }
    QueuePostWalk();
}

bool FranchiseStaffBase::AnotherGirlOnBreak(RwVec3* where) const {
    if (!Scene()) return false;
    for (const Zinnet* other : Scene()->Staff().Girls()) {
        if (other == this || other->AssignedServePoint() == AssignedServePoint() ||
            !TakesABreak(other))
            continue;
        *where = other->Position();
        return true;
    }
    return false;
}

// Her serve point, else the upkeep post, else the juicer's stand facing it.
void FranchiseStaffBase::QueuePostWalk() {
    if (!Scene()) return;
    RwVec3 target{};
    RwVec3 look{};
    RwXformMatrix post{};
    if (AssignedServePoint()) {
        target = AssignedServePoint()->CounterSpot();
        look = AssignedServePoint()->QueueHead();
    } else if (Duty() == WorkerDuty::Upkeep) {
        if (!Scene()->CopyKitchenLocator(kUpkeepPost, &post)) return;
        target = post.pos;
        look = RwVec3_Add(post.pos, post.at);
    } else {
        RwVec3 facing{};
        if (!Scene()->CopyKitchenLocator(kJuicerPost, &post) ||
            !Scene()->GetKitchenLocator(kJuicer, &look, &facing))
            return;
        target = post.pos;
    }
    RpWorld* postWorld = AssignedServePoint() || !Scene()->KitchenWorld() ? Scene()->World()
                                                                          : Scene()->KitchenWorld();
    if (QueueWalk(WorkerState::IdleAtPost, postWorld, target, look))
        PushState(WorkerState::WalkTask);
}

// "calm" plays until its timer runs out; the customer is helped up only if
// still lying there.
void FranchiseStaffBase::CalmStep(float dt) {
    WorkerErrands& errands = RunErrands();
    if (errands.CalmRequested()) {
        SetWalkAnimation("walk");
        errands.TakeCalmRequest();
        if (!errands.CalmTarget()) {
            PushState(WorkerState::IdleAtPost);
            NextState();
            return;
        }
        QueueCalmWalks();
        WatchQueuedWalks();
    }
    auto* slipped = dynamic_cast<Customer*>(errands.CalmTarget());
    const bool lying = slipped && slipped->State() == CustomerState::Slipped;
    if (errands.Calming()) {
        if (PlayingName() != kCalm) PlayNamedAnimation(kCalm, 0);
        if (!errands.CalmingOver(dt)) return;
        if (lying) {
            const ActorMessage helped = ActorMessage::Number(MsgHelpedUp, 0);
            slipped->OnMessage(&helped);
            errands.ForgetCalmTarget();
        }
        return;
    }
    if (WalkQueued()) {
        if (StartQueuedWalk() && (!errands.CalmTarget() || lying))
            errands.StartCalming(GetAnimDuration(kCalm));
        return;
    }
    NextState();
}

// Beside the customer, a little short of where it lies, then back.
void FranchiseStaffBase::QueueCalmWalks() {
    Actor* target = RunErrands().CalmTarget();
    const ActorMessage coming = ActorMessage::WithActor(MsgHelpComing, this);
    target->OnMessage(&coming);
    const RwVec3 lying = target->Position();
    const RwVec3 toHer = RwVec3_Sub(Position(), lying);
    const float length = RwVec3_Length(&toHer);
    RwVec3 stand = lying;
    if (length > 0.0f)
        stand = RwVec3_Add(lying, RwVec3_Scale(toHer, kCalmReach * target->Radius() / length));
    if (QueueWalk(WorkerState::Calm, target->GetWorld(), stand, lying)) {
        PushState(WorkerState::WalkTask);
        PushState(WorkerState::Calm);
    }
    QueuePostWalk();
}
