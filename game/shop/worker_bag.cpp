// What a worker holds in the hand: the take-out bag, made in the hand,
// swinging on its chain, let go and gliding to the customer; and the mop.

#include <memory>

#include "engine/core/bounds.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/world_membership.h"
#include "framework/scene/scene_bounds.h"
#include "framework/scene/scene_clumps.h"
#include "game/shop/customer.h"
#include "game/shop/shop_matrices.h"
#include "game/shop/shop_scene.h"
#include "game/shop/worker.h"

namespace {

constexpr int32_t kChainLinks = 10;
constexpr float kChainSpacing = 2.0f;
constexpr uint32_t kChainPasses = 15;
constexpr RwVec3 kChainGravity{0.0f, -248.92f, 0.0f};
constexpr float kBagDrop = 1.5f;
constexpr float kGlideReach = 0.6f;
constexpr int32_t kCustomerHand = 10;
constexpr RwVec3 kUp{0.0f, 1.0f, 0.0f};

// Gives a child frame the world matrix, through its parent's inverse.
void PlaceInParent(RwXform* frame, const RwXformMatrix& world) {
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
    m.right = Normalised(RwVec3_Cross(up, at), RwVec3{1.0f, 0.0f, 0.0f});
    m.at = RwVec3_Cross(m.right, up);
    m.pos = pos;
    return m;
}

void Detach(RpClump* clump) {
    if (clump && clump->xform && clump->xform->parent) RwXform_Detach(clump->xform);
}

}  // namespace

void Worker::PrepareBag() {
    RwXform* hand = GetHandBone();
    if (bag || !hand || !scene || !scene->Assets().BagModel()) return;
    bag = RpClump_Clone(scene->Assets().BagModel());
    if (!bag || !bag->xform) {
        DestroyClumpInWorld(bag);
        return;
    }
    if (!bagChain) {
        bagChain = std::make_unique<PointChain>();
        bagChain->Create(kChainLinks, kChainSpacing, kChainGravity, kChainPasses);
    }
    const RwVec3 handPos = RwXform_GetWorldMatrix(hand)->pos;
    bagChain->Reset(handPos);
    if (scene->World()) RpWorld_AddClump(scene->World(), bag);
    RwXform_AddChild(hand, bag->xform);
    PlaceInParent(bag->xform, Oriented(RwVec3_Sub(handPos, RwVec3_Scale(kUp, kBagDrop)), kUp,
                                       RwVec3{1.0f, 0.0f, 0.0f}));
}

// In the hand the bag hangs along the chain swinging from it.
void Worker::HangBagOnChain(float dt) {
    if (!bag || !bag->xform || !bag->xform->parent || !bagChain) return;
    const RwXformMatrix held = *RwXform_GetWorldMatrix(bag->xform);
    bagChain->SetAnchor(held.pos);
    bagChain->Update(dt);
    const RwVec3 up = Normalised(RwVec3_Sub(held.pos, bagChain->GetPositions().back()), kUp);
    PlaceInParent(bag->xform, Oriented(held.pos, up, held.at));
}

void Worker::ReleaseBag() {
    RwXform* hand = GetHandBone();
    if (!bag || !bag->xform || !bag->xform->parent || !hand) return;
    const RwVec3 handPos = RwXform_GetWorldMatrix(hand)->pos;
    RwXform* customerHand = customer ? customer->GetBoneXform(kCustomerHand) : nullptr;
    const RwVec3 reach = customerHand ? RwXform_GetWorldMatrix(customerHand)->pos : handPos;
    bagGlideOffset = RwVec3_Scale(RwVec3_Sub(handPos, reach), kGlideReach);
    bagGlideOffset.y = 0.0f;
    bagGlideStart = handPos;
    bagGlideTime = handOverTimer;
    RwXformMatrix placed = *RwXform_GetWorldMatrix(bag->xform);
    placed.pos = handPos;
    RwXform_Detach(bag->xform);
    RwXform_Transform(bag->xform, &placed, RW_COMBINE_REPLACE);
}

// From the hand toward the customer, at the counter's height.
void Worker::GlideBag(float dt) {
    if (!bag || !bag->xform || bag->xform->parent) return;
    const float length = GetAnimDuration("retrieveorder");
    if (length > 0.0f) bagGlideTime -= 0.5f * dt / length;
    if (handOverTimer <= 0.0f || bagGlideTime == 0.0f) return;
    const float f = 1.0f - handOverTimer / bagGlideTime;
    if (f > 1.0f) return;
    RwVec3 at = RwVec3_Sub(bagGlideStart, RwVec3_Scale(bagGlideOffset, f));
    RwBounds3 box{};
    GetClumpWorldBox(bag, &box);
    const float counter =
        servePoint && servePoint->serveLocator ? servePoint->serveLocator->pos.y : bagGlideStart.y;
    at.y = counter + (box.maximum.y - box.minimum.y);
    RwXformMatrix moved{};
    MatrixTranslation(&moved, &at);
    RwXform_Transform(bag->xform, &moved, RW_COMBINE_REPLACE);
}

void Worker::RemoveBag() {
    Detach(bag);
    DestroyClumpInWorld(bag);
}

void Worker::RemoveMop() {
    Detach(mop);
    DestroyClumpInWorld(mop);
}

// Held upright in the hand: the hand's frame turned a quarter back about x.
void Worker::AlignMop() {
    RwXform* hand = GetHandBone();
    if (!mop || !mop->xform || !hand) return;
    if (mop->xform->parent != hand) {
        Detach(mop);
        RwXform_AddChild(hand, mop->xform);
    }
    RwXformMatrix turn{};
    MatrixRotationX(&turn, -kHalfPi);
    RwXform_Transform(mop->xform, &turn, RW_COMBINE_REPLACE);
}
