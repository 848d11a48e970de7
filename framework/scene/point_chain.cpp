/*
 * Simulates a hanging chain without storing velocities: the gap between a point's current and
 * previous position is its motion. Each Update repeats that motion, adds gravity, then runs the
 * relaxation passes that draw the links back towards their rest length. Create leaves all points
 * stacked at the origin, and Reset spreads them out.
 */
#include "framework/scene/point_chain.h"

#include <algorithm>

void PointChain::Create(int32_t segments, float restLength, const RwVec3& gravity,
                        uint32_t passes) {
    // One point more than links: 3 segments give 4 points, and -2 counts as 0, leaving one point.
    const size_t points = size_t(std::max(segments, 0)) + 1;
    const RwVec3 zero{0.0f, 0.0f, 0.0f};
    positions_.assign(points, zero);
    previousPositions_.assign(points, zero);
    accelerations_.assign(points, zero);
    links_.clear();
    for (int32_t i = 0; i < segments; ++i) links_.push_back({i, i + 1, restLength});
    gravity_ = gravity;
    anchor_ = zero;
    endPosition_ = zero;
    passes_ = passes;
    pinEnd_ = 0;
}

void PointChain::Reset(const RwVec3& anchor) {
    anchor_ = anchor;
    if (positions_.empty()) return;
    positions_[0] = anchor;
    for (size_t i = 1; i < positions_.size(); ++i) {
        positions_[i] = positions_[i - 1];
        positions_[i].y -= links_[i - 1].restLength;
    }
    // Equal current and previous positions mean no motion.
    previousPositions_ = positions_;
    endPosition_ = positions_.back();
}

void PointChain::Update(float dt) {
    if (dt == 0.0f || positions_.empty()) return;
    std::fill(accelerations_.begin(), accelerations_.end(), gravity_);
    const float dt2 = dt * dt;
    for (size_t i = 0; i < positions_.size(); ++i) {
        RwVec3& x = positions_[i];
        const RwVec3 next = RwVec3_Add(RwVec3_Add(x, RwVec3_Sub(x, previousPositions_[i])),
                                       RwVec3_Scale(accelerations_[i], dt2));
        previousPositions_[i] = x;
        x = next;
    }
    for (uint32_t pass = 0; pass < passes_; ++pass) Relax();
}

void PointChain::Relax() {
    for (const Link& link : links_) {
        RwVec3& a = positions_[size_t(link.first)];
        RwVec3& b = positions_[size_t(link.second)];
        const RwVec3 d = RwVec3_Sub(b, a);
        const float length = RwVec3_Length(&d);
        // Coincident points give no direction to push along: left for a
        // later pass, once a neighbour has moved one of them.
        if (!(length > 0.0f)) continue;
        // Each end takes half the error: length 3 at rest length 2 gives k = 1/6, moving both by
        // 0.5.
        const float k = (length - link.restLength) / length * 0.5f;
        a = RwVec3_Add(a, RwVec3_Scale(d, k));
        b = RwVec3_Sub(b, RwVec3_Scale(d, k));
    }
    // The links move the held ends too, so every pass puts them back.
    positions_[0] = anchor_;
    if (pinEnd_) positions_.back() = endPosition_;
}
