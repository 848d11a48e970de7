// A worker's walks: the queue of tasks, the way back to the post and the
// player's "go there".

#include <memory>
#include <new>

#include "engine/world/clump.h"
#include "engine/world/world_membership.h"
#include "framework/scene/scene_clumps.h"
#include "game/shop/customer.h"
#include "game/shop/shop_scene.h"
#include "game/shop/worker.h"

namespace {

constexpr float kCleanWalkTimeout = 10.0f;
constexpr char kUpkeepLocator[] = "upkeep";

}  // namespace

bool Worker::StartNextTask() {
    if (tasks.empty() || !scene) return false;
    const WorkerTask& task = *tasks.front();
    NextState();
    const RwVec3* look = &task.frame.at;
    if (PeekState() == kStateClean && !mop && cleanKind != kCleanAppliance &&
        scene->Assets().MopModel()) {
        RwXform* hand = GetHandBone();
        mop = hand ? RpClump_Clone(scene->Assets().MopModel()) : nullptr;
        if (mop && mop->xform) {
            RwXform_AddChild(hand, mop->xform);
            if (RpWorld* world = GetWorld()) RpWorld_AddClump(world, mop);
            AlignMop();
            SetWalkAnimation("walkmop");
        } else {
            DestroyClumpInWorld(mop);
        }
    }
    if (mop) look = nullptr;
    // A spot in the other world is looked for on that world's grid.
    WalkGrid* searchGrid = nullptr;
    if (task.world && task.world != GetWorld())
        searchGrid = task.world == scene->KitchenWorld() ? &scene->Grids().Kitchen()
                                                         : &scene->Grids().Floor();
    RwVec3 target = task.frame.pos;
    RwVec3 free{};
    if (scene->FindFreeSpotNear(this, &target, &free, true, searchGrid, 0, nullptr, false))
        target = free;
    RwVec3 door{};
    if (GetWorld() == scene->World() && scene->DoorSeparates(position, target) &&
        scene->GetFirstDoorPoint(&door)) {
        WalkRoute({door, target}, look, task.world);
    } else {
        WalkTo(&target, look, task.world);
    }
    cleanWalkTimeout = kCleanWalkTimeout;
    taskValue = task.value;
    tasks.erase(tasks.begin());
    return true;
}

// At the serve point facing the counter's queue, else at the kitchen's
// upkeep post; false when neither exists.
bool Worker::ReturnToPost() {
    if (!scene) return false;
    bool queued = false;
    if (servePoint) {
        RwVec3 look = servePoint->frame.pos;
        look.y = servePoint->servePos.y;
        queued = QueueWalk(kStateIdleAtPost, scene->World(), servePoint->servePos, look);
    } else if (RwXformMatrix post{}; scene->CopyKitchenLocator(kUpkeepLocator, &post)) {
        queued = QueueWalk(kStateIdleAtPost, scene->KitchenWorld(), post.pos,
                           RwVec3_Add(post.pos, post.at));
    }
    if (!queued) return false;
    PushState(kStateWalkTask);
    return StartNextTask();
}

bool Worker::QueueWalk(int32_t nextState, RpWorld* world, const RwVec3& target, const RwVec3& look,
                       int32_t value) {
    std::unique_ptr<WorkerTask> task(new (std::nothrow) WorkerTask);
    if (!task) return false;
    task->world = world;
    task->frame = RwXformMatrix_Identity();
    task->frame.pos = target;
    task->frame.at = look;
    task->state = nextState;
    task->value = value;
    tasks.push_back(std::move(task));
    return true;
}

bool Worker::SendToSpot(const RwVec3* target) {
    if (customer) {
        customer->previousState = customer->state;
        customer->state = kCustomerLeave;
    }
    RwVec3 spot{};
    if (!scene || !target ||
        !scene->FindFreeSpotNear(this, target, &spot, false, &scene->Grids().Floor(), 0, nullptr,
                                 false))
        return false;
    StopAll();
    WalkTo(&spot, nullptr, nullptr);
    SetState(kStateToSpot);
    return true;
}

void Worker::MoveToWorld(RpWorld* destination) {
    Actor::MoveToWorld(destination);
    if (!mop) return;
    if (RpWorld* current = RpClump_GetWorld(mop)) RpWorld_RemoveClump(current, mop);
    if (destination) RpWorld_AddClump(destination, mop);
}
