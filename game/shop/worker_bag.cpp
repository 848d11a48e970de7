/*
 * Takes a cloned bag clump from the hand to the counter: Prepare hangs it under the hand's frame,
 * HangOnChain tilts it by a simulated chain, Release cuts it loose and Glide slides it along.
 * Whether the bag's frame has a parent tells the phases apart: HangOnChain and Release need one,
 * Glide returns while there is one. Release must come before Glide, since it stores the start,
 * offset and time used there.
 */
#include "game/shop/worker_bag.h"

#include "engine/core/bounds.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/world_membership.h"
#include "framework/scene/inches.h"
#include "framework/scene/scene_bounds.h"
#include "framework/scene/scene_clumps.h"
#include "game/shop/shop_matrices.h"

namespace {

constexpr int32_t kChainLinks = 10;
constexpr float kChainSpacing = 2.0f;
constexpr uint32_t kChainPasses = 15;
constexpr RwVec3 kChainGravity{0.0f, -Inches(98), 0.0f};
constexpr float kBagDrop = 1.5f;
constexpr float kGlideReach = 0.6f;
constexpr RwVec3 kUp{0.0f, 1.0f, 0.0f};

// Gives a child frame the world matrix, through its parent's inverse.
void PlaceInParent(RwXform* frame, const RwXformMatrix& world) {
    // Needs a frame that already has a parent, so Prepare attaches the bag before calling this.
    RwXformMatrix inverse{};
    RwXformMatrix local{};
    RwXformMatrix_Invert(&inverse, RwXform_GetWorldMatrix(frame->parent));
    RwXformMatrix_Multiply(&local, &world, &inverse);
    RwXform_Transform(frame, &local, RW_COMBINE_REPLACE);
}

// A frame at pos whose up row is up and whose at row is the nearest to at.
RwXformMatrix Oriented(const RwVec3& pos, const RwVec3& up, const RwVec3& at) {
    RwXformMatrix m = RwXformMatrix_Identity();
    m.flags = RW_MATRIX_ORTHONORMAL;
    m.up = up;
    // The orthonormal flag holds only for a unit up. With up (0,1,0) and at (1,0,0), right becomes
    // (0,0,-1) and the next line gives (1,0,0) back.
    m.right = Normalised(RwVec3_Cross(up, at), RwVec3{1.0f, 0.0f, 0.0f});
    m.at = RwVec3_Cross(m.right, up);
    m.pos = pos;
    return m;
}

}  // namespace

void WorkerBag::Prepare(RwXform* hand, RpClump* model, RpWorld* world) {
    if (bag_ || !hand || !model) return;
    bag_ = RpClump_Clone(model);
    if (!bag_ || !bag_->xform) {
        DestroyClumpInWorld(bag_);
        return;
    }
    if (!chain_) {
        chain_ = std::make_unique<PointChain>();
        chain_->Create(kChainLinks, kChainSpacing, kChainGravity, kChainPasses);
    }
    const RwVec3 handPos = RwXform_GetWorldMatrix(hand)->pos;
    // The chain is kept from one bag to the next, so its points are brought back to the hand.
    chain_->Reset(handPos);
    if (world) RpWorld_AddClump(world, bag_);
    RwXform_AddChild(hand, bag_->xform);
    PlaceInParent(bag_->xform, Oriented(RwVec3_Sub(handPos, RwVec3_Scale(kUp, kBagDrop)), kUp,
                                        RwVec3{1.0f, 0.0f, 0.0f}));
}

bool WorkerBag::InHand() const { return bag_ && bag_->xform && bag_->xform->parent; }

void WorkerBag::HangOnChain(float dt) {
    if (!InHand() || !chain_) return;
    const RwXformMatrix held = *RwXform_GetWorldMatrix(bag_->xform);
    chain_->SetAnchor(held.pos);
    chain_->Update(dt);
    // With the bag at (0,10,0) and the last point at (3,6,0), the difference (-3,4,0) gives an up
    // of (-0.6,0.8,0).
    const RwVec3 up = Normalised(RwVec3_Sub(held.pos, chain_->GetPositions().back()), kUp);
    PlaceInParent(bag_->xform, Oriented(held.pos, up, held.at));
}

void WorkerBag::Release(RwXform* hand, const RwVec3& reach, float glideTime) {
    if (!InHand() || !hand) return;
    const RwVec3 handPos = RwXform_GetWorldMatrix(hand)->pos;
    // Points from the customer back to the hand, so Glide subtracts it: hand x 10 and reach x 0
    // store 6, and a full glide ends at x 4.
    glideOffset_ = RwVec3_Scale(RwVec3_Sub(handPos, reach), kGlideReach);
    glideOffset_.y = 0.0f;
    glideStart_ = handPos;
    glideTime_ = glideTime;
    // Read before the detach, while the hand still counts in the world matrix.
    RwXformMatrix placed = *RwXform_GetWorldMatrix(bag_->xform);
    placed.pos = handPos;
    RwXform_Detach(bag_->xform);
    RwXform_Transform(bag_->xform, &placed, RW_COMBINE_REPLACE);
}

void WorkerBag::Glide(float dt, float handOverLength, float handOverLeft, float counterHeight) {
    if (!bag_ || !bag_->xform || bag_->xform->parent) return;
    if (handOverLength > 0.0f) glideTime_ -= 0.5f * dt / handOverLength;
    if (handOverLeft <= 0.0f || glideTime_ == 0.0f) return;
    // Grows toward 1 as the time left falls: 1.5 left of 2 gives 0.25. The time left is positive
    // here, so a value above 1 means glideTime_ has gone negative, and the bag stays where it is.
    const float f = 1.0f - handOverLeft / glideTime_;
    if (f > 1.0f) return;
    RwVec3 at = RwVec3_Sub(glideStart_, RwVec3_Scale(glideOffset_, f));
    RwBounds3 box{};
    GetClumpWorldBox(bag_, &box);
    at.y = counterHeight + (box.maximum.y - box.minimum.y);
    RwXformMatrix moved{};
    MatrixTranslation(&moved, &at);
    RwXform_Transform(bag_->xform, &moved, RW_COMBINE_REPLACE);
}

void WorkerBag::Remove() {
    DetachClumpFromParent(bag_);
    DestroyClumpInWorld(bag_);
}

RpClump* WorkerBag::TakeOut() {
    // The member is cleared so that Remove, which the destructor also runs, does not destroy a
    // clump handed on.
    RpClump* out = bag_;
    bag_ = nullptr;
    return out;
}
