// What a worker holds in the hand: the take-out bag for the customer and
// the mop; the parts keep them, the worker knows the hands and the scene.

#include "engine/core/xform.h"
#include "game/shop/customer.h"
#include "game/shop/shop_scene.h"
#include "game/shop/worker.h"

namespace {

constexpr int32_t kCustomerHand = 10;
constexpr char kHandOverAnimation[] = "retrieveorder";

}  // namespace

void Worker::PrepareBag() {
    if (!Scene()) return;
    bag_.Prepare(GetHandBone(), Scene()->Assets().BagModel(), Scene()->World());
}

// Let go toward the customer's hand; without one it glides nowhere.
void Worker::ReleaseBag() {
    RwXform* hand = GetHandBone();
    if (!bag_.InHand() || !hand) return;
    RwXform* customerHand = customer_ ? customer_->GetBoneXform(kCustomerHand) : nullptr;
    const RwVec3 reach = RwXform_GetWorldMatrix(customerHand ? customerHand : hand)->pos;
    bag_.Release(hand, reach, handOver_.TimeLeft());
}

// From the hand toward the customer, at the counter's height.
void Worker::GlideBag(float dt) {
    const float counter = AssignedServePoint() && AssignedServePoint()->ServeLocator()
                              ? AssignedServePoint()->ServeLocator()->pos.y
                              : bag_.GlideStart().y;
    bag_.Glide(dt, GetAnimDuration(kHandOverAnimation), handOver_.TimeLeft(), counter);
}
