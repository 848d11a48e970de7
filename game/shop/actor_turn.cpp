/*
 * Turns by slerp from one orientation to another: Begin sets the ends and the share of a half
 * turn, and Step advances until the progress reaches 1.
 */
#include "game/shop/actor_turn.h"

#include <algorithm>

#include "framework/scene/rotation_blend.h"
#include "game/shop/shop_matrices.h"

namespace {

constexpr float kTurnStart = 0.000001f;
constexpr float kNoTurnDot = 0.99f;

}  // namespace

void ActorTurn::Begin(const RwXformMatrix& current, const RwXformMatrix& look) {
    RtRotQuat_FromMatrix(&to_, &look);
    RtRotQuat_FromMatrix(&from_, &current);
    const float d = RwVec3_Dot(current.at, look.at);
    if (d < kNoTurnDot) {
        param_ = kTurnStart;
        // Facing 90 degrees away gives d = 0 and a fraction of 0.5, so a half-turn time of 1.25 s
        // makes this turn last 0.625 s.
        fraction_ = (1.0f - d) * 0.5f;
        RtRotQuat_PrepareSlerp(&from_, &to_, &arc_);
    } else {
        param_ = 0.0f;
    }
    RefreshTurning();
}

void ActorTurn::Cancel() {
    param_ = 0.0f;
    turning_ = 0;
}

bool ActorTurn::Step(float dt, RtRotQuat* orientation) {
    if (!InProgress()) return false;
    const float span = fraction_ * halfTurnTime_;
    param_ = span > 0.0f ? std::min(param_ + dt / span, 1.0f) : 1.0f;
    const float eased = param_ >= 1.0f ? 1.0f : PolySine(param_ * kHalfPi);
    *orientation = Slerp(arc_, from_, to_, eased);
    if (param_ >= 1.0f) param_ = 0.0f;
    return true;
}
