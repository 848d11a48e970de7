// A worker's walks: the queue of tasks, the way back to the post and the
// player's "go there".

#include "game/shop/customer.h"
#include "game/shop/shop_scene.h"
#include "game/shop/worker.h"

namespace {

constexpr char kUpkeepLocator[] = "upkeep";
constexpr float kSpotWait = 10.0f;

}  // namespace

// A floor job's walk is made with the mop in the hand.
void Worker::TakeUpMop() {
    if (!Scene() || mop_.Held() || cleaning_.Kind() == kCleanAppliance) return;
    if (mop_.TakeUp(GetHandBone(), Scene()->Assets().MopModel(), GetWorld()))
        SetWalkAnimation("walkmop");
}

bool Worker::StartNextTask() {
    if (!queue_.HasTasks() || !Scene()) return false;
    // The reference is to the task itself, not to its place in the list, and it ends with
    // DropFirstTask. The task's value is therefore copied out before the drop.
    const WorkerTask& task = queue_.FirstTask();
    NextState();
    const RwVec3* look = &task.Frame().at;
    if (PeekState() == WorkerState::Clean && Scene()->Assets().MopModel()) TakeUpMop();
    // With the mop in hand the walk gets no point to face.
    if (mop_.Held()) look = nullptr;
    // A spot in the other world is looked for on that world's grid.
    WalkGrid* searchGrid = nullptr;
    if (task.World() && task.World() != GetWorld())
        searchGrid = task.World() == Scene()->KitchenWorld() ? &Scene()->Grids().Kitchen()
                                                             : &Scene()->Grids().Floor();
    RwVec3 target = task.Frame().pos;
    RwVec3 free{};
    // When no free spot is found, target keeps the queued position and the walk starts all the
    // same.
    if (Scene()->FindFreeSpotNear(this, &target, &free, true, searchGrid, 0, nullptr, false))
        target = free;
    RwVec3 door{};
    // Only from the shop's own world, and only with a door between here and the target, does the
    // walk go by way of the first door point.
    if (GetWorld() == Scene()->World() && Scene()->Doors().Separate(Position(), target) &&
        Scene()->GetFirstDoorPoint(&door)) {
        WalkRoute({door, target}, look, task.World());
    } else {
        WalkTo(&target, look, task.World());
    }
    cleaning_.RestartWalkPatience();
    taskValue_ = task.Value();
    queue_.DropFirstTask();
    return true;
}

// After a failed start this answers false even with tasks left, so ServeStep goes on to the till
// instead of trying the walk again.
bool Worker::WalkQueued() const { return queue_.HasTasks() && taskStarted_; }

bool Worker::StartQueuedWalk() {
    taskStarted_ = StartNextTask();
    return taskStarted_;
}

// At the serve point facing the counter's queue, else at the kitchen's
// upkeep post; false when neither exists.
bool Worker::ReturnToPost() {
    if (!Scene()) return false;
    bool queued = false;
    if (AssignedServePoint()) {
        // The look point takes the serve point's height, so the worker faces the queue level.
        RwVec3 look = AssignedServePoint()->QueueHead();
        look.y = AssignedServePoint()->ServePos().y;
        queued = QueueWalk(WorkerState::IdleAtPost, Scene()->World(),
                           AssignedServePoint()->ServePos(), look);
    } else if (RwXformMatrix post{}; Scene()->CopyKitchenLocator(kUpkeepLocator, &post)) {
        // The locator's at is a direction but a walk wants a point to face, so it is added to the
        // position: x 5 with a direction of 1 gives 6.
        queued = QueueWalk(WorkerState::IdleAtPost, Scene()->KitchenWorld(), post.pos,
                           RwVec3_Add(post.pos, post.at));
    }
    if (!queued) return false;
    // Listed before the start, because StartNextTask calls NextState before it sets up the walk.
    PushState(WorkerState::WalkTask);
    return StartNextTask();
}

bool Worker::QueueWalk(WorkerState nextState, RpWorld* world, const RwVec3& target,
                       const RwVec3& look, int32_t value) {
    return queue_.QueueWalk(nextState, world, target, look, value);
}

bool Worker::SendToSpot(const RwVec3* target) {
    // This comes before the spot is checked, so the customer is sent away even when the result is
    // false.
    if (customer_) {
        customer_->SendAway();
    }
    RwVec3 spot{};
    // The search is on the floor's grid whichever world the worker is in. A failure returns before
    // StopAll, leaving the current state in place.
    if (!Scene() || !target ||
        !Scene()->FindFreeSpotNear(this, target, &spot, false, &Scene()->Grids().Floor(), 0,
                                   nullptr, false))
        return false;
    StopAll();
    WalkTo(&spot, nullptr, nullptr);
    SetState(WorkerState::ToSpot);
    return true;
}

void Worker::WaitAtSpot() {
    ChooseIdle();
    SetState(WorkerState::AtSpot);
    spotWaitTimer_ = kSpotWait;
}

void Worker::MoveToWorld(RpWorld* destination) {
    // The mop follows its holder, or it would stay behind in the world just left.
    Actor::MoveToWorld(destination);
    mop_.MoveToWorld(destination);
}
