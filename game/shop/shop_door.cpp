/*
 * Moves one door of the shop, either sliding along its own z axis or swinging about a vertical
 * hinge. Slide is stepped until it reports the end of its travel, while Swing works out the angle
 * from the actors registered through AddNearActor and drops those who have left the radius. Both
 * finish in Pose, which rebuilds the clump's matrix from the rest pose taken at construction.
 * ChooseOpenDirection has to run before Separates can tell the door's sides apart.
 */
#include "game/shop/shop_door.h"

#include <strings.h>

#include <algorithm>
#include <cmath>

#include "engine/core/angles.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "framework/scene/scene_names.h"
#include "game/shop/actor.h"

namespace {

constexpr RwVec3 kHingeAxis{0.0f, 1.0f, 0.0f};
// Swing speed of a unit push, radians per second.
constexpr float kSwingRate = 3.4906585f;
// Within this angle the pull back is proportional to the angle; beyond it
// the pull grows by this much more.
constexpr float kPullBand = 0.17453292f;

RwXformMatrix* FrameWorld(RpClump* clump) { return RwXform_GetWorldMatrix(clump->xform); }

// The angle after one step of the pull toward closed; a step that would
// carry it past closed stops there.
float PullBack(float angle, float dt) {
    float pulled = angle;
    if (angle < -kPullBand) {
        pulled -= dt * (angle - kPullBand);
    } else if (angle > kPullBand) {
        pulled -= dt * (angle + kPullBand);
    } else {
        pulled -= dt * angle;
    }
    // At 0.2 with dt 0.6 the step is 0.6 * 0.3745 = 0.225, which would pass closed, so the result
    // is 0.
    return (angle > 0.0f && pulled < 0.0f) || (angle < 0.0f && pulled > 0.0f) ? 0.0f : pulled;
}

}  // namespace

// The clump's present matrix becomes the closed pose, so the door must be built while it stands
// closed.
ShopDoor::ShopDoor(RpClump* clump, const Setting& setting)
    : clump_(clump),
      restMatrix_(clump->xform->modelling),
      kind_(setting.kind),
      point_(setting.point),
      width_(setting.width),
      maxAngle_(setting.maxAngle),
      minAngle_(setting.minAngle),
      speed_(setting.speed),
      radius_(setting.radius),
      radiusSquared_(setting.radius * setting.radius),
      internal_(setting.internal),
      left_(setting.left) {}

// Two doors linked to each other must agree on one direction, so both use the clump whose name
// sorts first; that needs names differing by more than case.
void ShopDoor::ChooseOpenDirection() {
    if (linked_) {
        const bool ownFirst =
            strcasecmp(GetClumpNameOrEmpty(clump_), GetClumpNameOrEmpty(linked_->clump_)) < 0;
        openDirection_ = FrameWorld(ownFirst ? clump_ : linked_->clump_)->right;
        return;
    }
    const RwVec3& right = FrameWorld(clump_)->right;
    openDirection_ = left_ ? right : RwVec3_Scale(right, -1.0f);
}

void ShopDoor::AddNearActor(Actor* actor) {
    auto entry = std::find_if(nearActors_.begin(), nearActors_.end(),
                              [actor](const NearActor& e) { return e.actor == actor; });
    if (entry == nearActors_.end()) {
        nearActors_.push_back({actor, 0.0f, 0.0f});
        entry = nearActors_.end() - 1;
    }
    UpdateNearActor(&*entry);
}

void ShopDoor::UpdateNearActor(NearActor* entry) const {
    const RwXformMatrix* frame = FrameWorld(clump_);
    RwXformMatrix turn = RwXformMatrix_Identity();
    RwXformMatrix_Rotate(&turn, &kHingeAxis, swingAngle_ * kRadiansToDegrees, RW_COMBINE_REPLACE);
    // point_ belongs to the closed door, so it is turned about the hinge to find where the door is
    // now.
    const RwVec3 fromHinge = RwVec3_Sub(point_, frame->pos);
    RwVec3 turned{};
    RwVec3_TransformVector(&turned, &fromHinge, &turn);
    const RwVec3 centre = RwVec3_Add(frame->pos, turned);
    const RwVec3 away = RwVec3_Sub(entry->actor->Position(), centre);
    const float distance = RwVec3_Length(&away);
    entry->push =
        distance > 0.0f ? RwVec3_Dot(RwVec3_Scale(away, 1.0f / distance), frame->right) : 0.0f;
    // Falls from 1 at the door to 0 at the radius: 25 away with a radius of 100 weighs 0.75. The
    // radius must be above zero.
    entry->weight = 1.0f - std::clamp(distance / radius_, 0.0f, 1.0f);
}

void ShopDoor::Forget(const Actor* actor) {
    const auto entry = std::find_if(nearActors_.begin(), nearActors_.end(),
                                    [actor](const NearActor& e) { return e.actor == actor; });
    if (entry != nearActors_.end()) nearActors_.erase(entry);
}

bool ShopDoor::Slide(float step, bool open) {
    bool complete = false;
    if (open) {
        slideOffset_ += step;
        complete = slideOffset_ >= width_;
        if (complete) slideOffset_ = width_;
    } else {
        slideOffset_ -= step;
        // Closing ends once the next step would reach zero: from 5 with step 2 it goes to 3, then
        // 1, which snaps to 0.
        complete = slideOffset_ - step <= 0.0f;
        if (complete) slideOffset_ = 0.0f;
    }
    Pose();
    if (complete) state_ = open ? State::Open : State::Closed;
    return complete;
}

void ShopDoor::Swing(float dt, bool heldOpen) {
    float push = 0.0f;
    for (auto entry = nearActors_.begin(); entry != nearActors_.end();) {
        UpdateNearActor(&*entry);
        if (entry->weight == 0.0f) {
            entry = nearActors_.erase(entry);
            continue;
        }
        push += entry->weight * entry->push;
        ++entry;
    }
    // The factor peaks at 1 for a push of 1 and falls beyond it (a push of 2 gives 0.74), so a
    // crowd cannot swing the door faster than kSwingRate.
    swingAngle_ += dt * push * std::exp(1.0f - std::fabs(push)) * kSwingRate;
    if (swingAngle_ >= maxAngle_) {
        swingAngle_ = maxAngle_;
    } else if (swingAngle_ < -minAngle_) {
        // minAngle_ is a size, not a signed angle.
        swingAngle_ = -minAngle_;
    }
    swingAngle_ = PullBack(swingAngle_, dt);
    if (heldOpen) swingAngle_ = maxAngle_;
    Pose();
}

void ShopDoor::Pose() const {
    RwXform* frame = clump_->xform;
    if (kind_ == Kind::Swing) {
        RwXform_Rotate(frame, &kHingeAxis, swingAngle_ * kRadiansToDegrees, RW_COMBINE_REPLACE);
    } else {
        const RwVec3 along{0.0f, 0.0f, slideOffset_};
        RwXform_Translate(frame, &along, RW_COMBINE_REPLACE);
    }
    // Applied after the movement, so the door turns or slides in its own space; starting from the
    // rest pose each time keeps errors from adding up.
    RwXform_Transform(frame, &restMatrix_, RW_COMBINE_POST);
}

// True in one direction only, from the open side to the other; a point exactly on the plane does
// not count.
bool ShopDoor::Separates(const RwVec3& from, const RwVec3& to) const {
    return RwVec3_Dot(RwVec3_Sub(from, point_), openDirection_) > 0.0f &&
           RwVec3_Dot(RwVec3_Sub(to, point_), openDirection_) < 0.0f;
}
