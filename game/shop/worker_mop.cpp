/*
 * Keeps one cloned mop parented to the worker's hand. TakeUp makes it and calls Align, which sets
 * its turn and also moves it over when given another hand.
 */
#include "game/shop/worker_mop.h"

#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/world_membership.h"
#include "framework/scene/scene_clumps.h"
#include "game/shop/shop_matrices.h"

bool WorkerMop::TakeUp(RwXform* hand, RpClump* model, RpWorld* world) {
    if (mop_) return true;
    mop_ = hand && model ? RpClump_Clone(model) : nullptr;
    if (!mop_ || !mop_->xform) {
        DestroyClumpInWorld(mop_);
        return false;
    }
    RwXform_AddChild(hand, mop_->xform);
    // Without a world the mop still hangs in the hand and counts as held.
    if (world) RpWorld_AddClump(world, mop_);
    Align(hand);
    return true;
}

void WorkerMop::Align(RwXform* hand) {
    if (!mop_ || !mop_->xform || !hand) return;
    if (mop_->xform->parent != hand) {
        DetachClumpFromParent(mop_);
        RwXform_AddChild(hand, mop_->xform);
    }
    RwXformMatrix turn{};
    // Replaces the mop's local matrix, so calling this again does not add up turns.
    MatrixRotationX(&turn, -kHalfPi);
    RwXform_Transform(mop_->xform, &turn, RW_COMBINE_REPLACE);
}

void WorkerMop::Remove() {
    DetachClumpFromParent(mop_);
    DestroyClumpInWorld(mop_);
}

void WorkerMop::MoveToWorld(RpWorld* destination) {
    if (!mop_) return;
    // Leaves the old world before joining the next; with a null destination the mop stays held but
    // is in no world.
    RemoveClumpFromWorld(mop_);
    if (destination) RpWorld_AddClump(destination, mop_);
}
