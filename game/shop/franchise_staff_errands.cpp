// A girl's two errands away from her post: the break she is sent on and
// the calming of a customer who slipped. Each queues the walk there and the
// walk back, then runs its stay in between.

#include "engine/core/vector.h"
#include "game/model/girl_def.h"
#include "game/shop/customer.h"
#include "game/shop/franchise_staff.h"
#include "game/shop/shop_scene.h"
#include "game/shop/zinnet.h"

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

bool OnBreak(const Worker* member) {
    return member->state == Worker::kStateBreak || member->PeekState() == Worker::kStateBreak;
}

}  // namespace

void FranchiseStaffBase::BreakStep(float dt) {
    if (breakRequested) {
        SetWalkAnimation("walk");
        QueueBreakWalks();
        breakRequested = 0;
        taskStarted = 1;
        onBreak = 0;
    }
    if (onBreak) {
        if (!breakTimerStarted) {
            breakTimerStarted = 1;
            actionTimer = kBreakTime;
        }
        UpdateIdle(dt, nullptr);
        if (inMainUpdate && girl) {
            girl->AddSecondGauge(kBreakGaugeRate * dt);
            ChangeMorale(kBreakMoraleRate * dt);
        }
        if (actionTimer <= 0.0f) onBreak = breakTimerStarted = 0;
        return;
    }
    if (!tasks.empty() && taskStarted) {
        taskStarted = StartNextTask() ? 1 : 0;
        // The walk comes back to this state on arrival.
        if (taskStarted) onBreak = 1;
        return;
    }
    NextState();
}

// To the break spot of her world, or beside a girl of another counter who
// is on a break already; a missing spot leaves only the walk back.
void FranchiseStaffBase::QueueBreakWalks() {
    RwXformMatrix spot{};
    bool found = false;
    if (scene && scene->KitchenWorld() && GetWorld() == scene->KitchenWorld()) {
        found = scene->CopyKitchenLocator(kKitchenBreak, &spot);
    } else if (const RwXformMatrix* floor = scene ? scene->FindLocator(kFloorBreak) : nullptr) {
        spot = *floor;
        found = true;
    }
    if (found) {
        RwVec3 target = spot.pos;
        AnotherGirlOnBreak(&target);
        if (QueueWalk(kStateBreak, GetWorld(), target, spot.pos)) {
            PushState(kStateWalkTask);
            PushState(kStateBreak);
        }
    }
    QueuePostWalk();
}

bool FranchiseStaffBase::AnotherGirlOnBreak(RwVec3* where) const {
    if (!scene) return false;
    for (const Zinnet* other : scene->Staff().Girls()) {
        if (other == this || other->servePoint == servePoint || !OnBreak(other)) continue;
        *where = other->position;
        return true;
    }
    return false;
}

// Her serve point, else the upkeep post, else the juicer's stand facing it.
void FranchiseStaffBase::QueuePostWalk() {
    if (!scene) return;
    RwVec3 target{};
    RwVec3 look{};
    RwXformMatrix post{};
    if (servePoint) {
        target = servePoint->serveLocator ? servePoint->serveLocator->pos : servePoint->servePos;
        look = servePoint->frame.pos;
    } else if (duty == kDutyUpkeep) {
        if (!scene->CopyKitchenLocator(kUpkeepPost, &post)) return;
        target = post.pos;
        look = RwVec3_Add(post.pos, post.at);
    } else {
        RwVec3 facing{};
        if (!scene->CopyKitchenLocator(kJuicerPost, &post) ||
            !scene->GetKitchenLocator(kJuicer, &look, &facing))
            return;
        target = post.pos;
    }
    RpWorld* postWorld =
        servePoint || !scene->KitchenWorld() ? scene->World() : scene->KitchenWorld();
    if (QueueWalk(kStateIdleAtPost, postWorld, target, look)) PushState(kStateWalkTask);
}

// "calm" plays until its timer runs out; the customer is helped up only if
// still lying there.
void FranchiseStaffBase::CalmStep(float dt) {
    if (calmRequested) {
        SetWalkAnimation("walk");
        calmRequested = 0;
        if (!calmTarget) {
            PushState(kStateIdleAtPost);
            NextState();
            return;
        }
        QueueCalmWalks();
        calming = 0;
        taskStarted = 1;
    }
    auto* slipped = dynamic_cast<Customer*>(calmTarget);
    const bool lying = slipped && slipped->state == kCustomerSlipped;
    if (calming) {
        if (PlayingName() != kCalm) PlayNamedAnimation(kCalm, 0);
        calmTimer -= dt;
        if (calmTimer >= 0.0f) return;
        calming = 0;
        if (lying) {
            const ActorMessage helped = ActorMessage::Number(MsgHelpedUp, 0);
            slipped->OnMessage(&helped);
            calmTarget = nullptr;
        }
        return;
    }
    if (!tasks.empty() && taskStarted) {
        taskStarted = StartNextTask() ? 1 : 0;
        if (taskStarted && (!calmTarget || lying)) {
            calming = 1;
            calmTimer = GetAnimDuration(kCalm);
        }
        return;
    }
    NextState();
}

// Beside the customer, a little short of where it lies, then back.
void FranchiseStaffBase::QueueCalmWalks() {
    const ActorMessage coming = ActorMessage::WithActor(MsgHelpComing, this);
    calmTarget->OnMessage(&coming);
    const RwVec3 lying = calmTarget->position;
    const RwVec3 toHer = RwVec3_Sub(position, lying);
    const float length = RwVec3_Length(&toHer);
    RwVec3 target = lying;
    if (length > 0.0f)
        target = RwVec3_Add(lying, RwVec3_Scale(toHer, kCalmReach * calmTarget->radius / length));
    if (QueueWalk(kStateCalm, calmTarget->GetWorld(), target, lying)) {
        PushState(kStateWalkTask);
        PushState(kStateCalm);
    }
    QueuePostWalk();
}
