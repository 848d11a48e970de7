/*
 * Holds the walks and the states to run as two separate lists, so queuing a walk here lists no
 * state; the caller pushes that itself.
 */
#include "game/shop/worker_task_queue.h"

#include <new>

WorkerTask::WorkerTask(RpWorld* world, const RwVec3& target, const RwVec3& look, WorkerState state,
                       int32_t value)
    : world_(world), frame_(RwXformMatrix_Identity()), state_(state), value_(value) {
    frame_.pos = target;
    frame_.at = look;
}

WorkerState WorkerTaskQueue::TakeState() {
    if (states_.empty()) return WorkerState::IdleAtPost;
    const WorkerState next = states_.front();
    states_.erase(states_.begin());
    return next;
}

bool WorkerTaskQueue::QueueWalk(WorkerState next, RpWorld* world, const RwVec3& target,
                                const RwVec3& look, int32_t value) {
    // The nothrow new turns a failed allocation of the task into a false result, with the queue
    // unchanged.
    std::unique_ptr<WorkerTask> task(new (std::nothrow)
                                         WorkerTask(world, target, look, next, value));
    if (!task) return false;
    tasks_.push_back(std::move(task));
    return true;
}
