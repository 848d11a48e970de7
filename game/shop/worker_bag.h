#pragma once
// The take-out bag a worker hands over: made in the hand, swinging there on
// its chain, let go and gliding toward the customer's hand until the
// customer takes it.

#include <memory>

#include "engine/core/vector.h"
#include "framework/scene/point_chain.h"

struct RpClump;
struct RpWorld;
struct RwXform;

class WorkerBag {
public:
    WorkerBag() = default;
    WorkerBag(const WorkerBag&) = delete;
    WorkerBag& operator=(const WorkerBag&) = delete;
    ~WorkerBag() { Remove(); }

    // A copy of the model in the hand, below it; nothing when one is made.
    void Prepare(RwXform* hand, RpClump* model, RpWorld* world);
    // In the hand the bag hangs along the chain swinging from it.
    void HangOnChain(float dt);
    // Let go at the hand, to glide a part of the way toward reach over the
    // time given.
    void Release(RwXform* hand, const RwVec3& reach, float glideTime);
    // From the hand toward the customer at the counter's height: the glide's
    // time runs down by half the frame over the hand-over's length.
    void Glide(float dt, float handOverLength, float handOverLeft, float counterHeight);
    void Remove();
    // Hands the bag on; the worker no longer owns it.
    RpClump* TakeOut();
    void DropChain() { chain_.reset(); }

    bool Exists() const { return bag_ != nullptr; }
    bool InHand() const;
    // The bag's clump, null without one.
    const RpClump* Clump() const { return bag_; }
    float GlideTime() const { return glideTime_; }
    // Where the glide started: the hand when it let go.
    const RwVec3& GlideStart() const { return glideStart_; }

private:
    RpClump* bag_ = nullptr;  // owned while held
    std::unique_ptr<PointChain> chain_;
    RwVec3 glideOffset_{};
    RwVec3 glideStart_{};
    float glideTime_ = 0.0f;
};
