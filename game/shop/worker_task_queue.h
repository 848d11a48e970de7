#pragma once
// A worker's queue: the walks still to make, each leading to a state, and
// the list of states still to run, in order.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/matrix.h"
#include "game/shop/worker_state.h"

struct RpWorld;

// One walk of a worker's queue: where to stand (frame.pos) and what to face
// (frame.at), in which world, and the state and value it leads to.
class WorkerTask {
public:
    WorkerTask(RpWorld* world, const RwVec3& target, const RwVec3& look, WorkerState state,
               int32_t value);

    RpWorld* World() const { return world_; }
    const RwXformMatrix& Frame() const { return frame_; }
    WorkerState State() const { return state_; }
    // Facility type or -1 for an order's fetch, cell or type + 1 for a
    // cleaning job.
    int32_t Value() const { return value_; }

private:
    RpWorld* world_ = nullptr;
    RwXformMatrix frame_{};
    WorkerState state_ = WorkerState::IdleAtPost;
    int32_t value_ = 0;
};

class WorkerTaskQueue {
public:
    void PushState(WorkerState next) { states_.push_back(next); }
    // The next state to run; idle at the post when none is listed.
    WorkerState PeekState() const {
        return states_.empty() ? WorkerState::IdleAtPost : states_.front();
    }
    // Takes the next state off the list; idle at the post when none is listed.
    WorkerState TakeState();
    bool HasStates() const { return !states_.empty(); }
    const std::vector<WorkerState>& States() const { return states_; }
    void ClearStates() { states_.clear(); }

    // Appends a walk; false when it cannot be kept.
    bool QueueWalk(WorkerState next, RpWorld* world, const RwVec3& target, const RwVec3& look,
                   int32_t value);
    bool HasTasks() const { return !tasks_.empty(); }
    size_t TaskCount() const { return tasks_.size(); }
    const WorkerTask& FirstTask() const { return *tasks_.front(); }
    const WorkerTask& LastTask() const { return *tasks_.back(); }
    void DropFirstTask() { tasks_.erase(tasks_.begin()); }
    void ClearTasks() { tasks_.clear(); }

private:
    std::vector<std::unique_ptr<WorkerTask>> tasks_;
    std::vector<WorkerState> states_;
};
