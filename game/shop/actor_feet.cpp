/*
 * Measures the body's advance from the planted foot's offset to the body, frame by frame. Reset
 * sets the starting values, then StepLands has to be asked before Advance, which overwrites the
 * spacing it compares. The same two matrices must be passed each time, since the planted foot is
 * known by its pointer.
 */
#include "game/shop/actor_feet.h"

#include "game/shop/shop_matrices.h"

void ActorFeet::Reset(const RwXformMatrix* a, const RwXformMatrix* b, const RwVec3& body) {
    planted_ = nullptr;
    if (!a || !b) {
        distance_ = 0.0f;
        return;
    }
    distance_ = PointDistance(a->pos, b->pos);
    offsetA_ = RwVec3_Sub(a->pos, body);
    offsetB_ = RwVec3_Sub(b->pos, body);
}

bool ActorFeet::StepLands(const RwXformMatrix& a, const RwXformMatrix& b) const {
    return spreading_ && PointDistance(a.pos, b.pos) < distance_;
}

float ActorFeet::Advance(RwXformMatrix* a, RwXformMatrix* b, const RwVec3& body,
                         const RwVec3* forward) {
    const float h = PointDistance(a->pos, b->pos);
    const RwVec3 offsetA = RwVec3_Sub(a->pos, body);
    const RwVec3 offsetB = RwVec3_Sub(b->pos, body);
    if (h >= distance_) {
        spreading_ = 1;
    } else if (spreading_ && forward) {
        const bool footB = RwVec3_Dot(offsetA, *forward) < RwVec3_Dot(offsetB, *forward);
        planted_ = footB ? b : a;
        // Last frame's offset, so the landing frame already yields movement: an offset going from
        // 0.30 to 0.25 along one axis advances the body by 0.05.
        plantedOffset_ = footB ? offsetB_ : offsetA_;
        plantedPosition_ = planted_->pos;
        spreading_ = 0;
    }
    distance_ = h;
    offsetA_ = offsetA;
    offsetB_ = offsetB;
    if (!planted_) return 0.0f;
    const RwVec3& offset = planted_ == a ? offsetA : offsetB;
    const float distance = PointDistance(plantedOffset_, offset);
    plantedOffset_ = offset;
    return distance;
}
