#pragma once
// The mop a worker carries to a floor job, held upright in the hand.

struct RpClump;
struct RpWorld;
struct RwXform;

class WorkerMop {
public:
    WorkerMop() = default;
    WorkerMop(const WorkerMop&) = delete;
    WorkerMop& operator=(const WorkerMop&) = delete;
    ~WorkerMop() { Remove(); }

    // A copy of the model in the hand and in the world; false when none is
    // held after.
    bool TakeUp(RwXform* hand, RpClump* model, RpWorld* world);
    // Held upright in the hand: the hand's frame turned a quarter back
    // about x.
    void Align(RwXform* hand);
    void Remove();
    void MoveToWorld(RpWorld* destination);
    bool Held() const { return mop_ != nullptr; }

private:
    RpClump* mop_ = nullptr;  // owned
};
