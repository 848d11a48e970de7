/*
 * Builds a new curve whose control points lie roughly a given straight-line distance apart along
 * an existing one. A walker moves along the curve parameter from 0, shrinking each trial step
 * until it is within the spacing and then creeping forward to just about reach it. Accepted points
 * are kept in a map keyed by parameter, so they come out in curve order.
 */
#include "framework/scene/scene_curves.h"

#include <cmath>
#include <map>
#include <vector>

#include "engine/plugins/curve.h"

namespace {

constexpr float kFirstCandidate = 0.1f;
constexpr float kShrink = 0.9f;
constexpr float kFineShare = 0.1f;
constexpr float kSmallestStep = 0.000001f;
constexpr float kLowerShare = 0.99f;
constexpr float kTailShare = 0.75f;
// Every walk is capped: the steps shrink geometrically, so a walk that has
// not settled by then never will.
constexpr int kMaxSteps = 10000;
constexpr size_t kMaxPoints = 65535;

float Distance(const RwVec3& a, const RwVec3& b) {
    const RwVec3 d = RwVec3_Sub(a, b);
    return std::sqrt(RwVec3_Dot(d, d));
}

RwVec3 At(const RpCurve* curve, float t) {
    RwVec3 point{};
    RpCurve_Evaluate(curve, RP_CURVE_EASED, t, &point, nullptr);
    return point;
}

std::vector<RwVec3> ControlPoints(const RpCurve* curve) {
    std::vector<RwVec3> points(static_cast<size_t>(RpCurve_CountPoints(curve)));
    for (size_t i = 0; i < points.size(); ++i)
        RpCurve_GetPoint(curve, static_cast<int32_t>(i), &points[i]);
    return points;
}

// Compares exactly with the first point, so a single point counts as zero length.
bool HasZeroLength(const std::vector<RwVec3>& points) {
    for (const RwVec3& p : points) {
        if (p.x != points[0].x || p.y != points[0].y || p.z != points[0].z) return false;
    }
    return true;
}

// Serves one run. The last accepted parameter and point always change together, and the first
// accepted parameter stays as the measure for later steps.
class Resampler {
public:
    Resampler(const RpCurve* curve, float spacing)
        : curve_(curve), spacing_(spacing), closed_(curve->type == RP_CURVE_CLOSED) {
        RwVec3 start{};
        RpCurve_Evaluate(curve, RP_CURVE_LINEAR, 0.0f, &start, nullptr);
        points_[0.0f] = start;
        last_ = start;
    }

    std::map<float, RwVec3> Run() {
        // Stops when no more than one first step is left: with a first step of 0.2, from about 0.8
        // on.
        while (previous_ < 1.0f - first_ && points_.size() < kMaxPoints) {
            if (!AcceptNext()) break;
        }
        MergeTail();
        return points_;
    }

private:
    bool AcceptNext() {
        float rejected = candidate_;
        // If distance equalled parameter and the spacing were 0.05, 0.1 would shrink to 0.0478,
        // the last rejected value being 0.0531; steps of 0.00053 then creep to 0.04996, past the
        // 0.0495 limit.
        for (int i = 0; i < kMaxSteps && Distance(last_, At(curve_, candidate_)) > spacing_; ++i) {
            rejected = candidate_;
            candidate_ = previous_ + (candidate_ - previous_) * kShrink;
        }
        float fine = kFineShare * (rejected - candidate_);
        // When nothing was rejected the gap is zero, so the step comes from the first accepted
        // parameter, or from the candidate before there is one.
        if (fine < kSmallestStep) fine = kFineShare * (first_ > 0.0f ? first_ : candidate_);
        if (fine < kSmallestStep) return false;
        bool atEnd = false;
        for (int i = 0; i < kMaxSteps; ++i) {
            candidate_ += fine;
            // An open curve ends at parameter 1.
            if (!closed_ && candidate_ >= 1.0f) {
                candidate_ = 1.0f;
                atEnd = true;
                break;
            }
            if (Distance(last_, At(curve_, candidate_)) >= kLowerShare * spacing_) break;
        }
        if (first_ == 0.0f) first_ = candidate_;
        previous_ = candidate_;
        last_ = At(curve_, candidate_);
        points_[candidate_] = last_;
        // Aims two first steps ahead; the next call shrinks an overshoot or creeps on from a
        // shortfall.
        candidate_ += 2.0f * first_;
        return !atEnd;
    }

    // A last point close to the start: the last two become one half way
    // between the last remaining parameter and 1.
    void MergeTail() {
        // Two points are erased below, and the start must remain.
        if (points_.size() < 3) return;
        if (Distance(points_.begin()->second, points_.rbegin()->second) >= kTailShare * spacing_)
            return;
        points_.erase(std::prev(points_.end()));
        points_.erase(std::prev(points_.end()));
        // With parameters 0, 0.3, 0.6 and 0.9, the last two go and (0.3 + 1) / 2 = 0.65 replaces
        // them.
        const float t = (points_.rbegin()->first + 1.0f) / 2.0f;
        points_[t] = At(curve_, t);
    }

    const RpCurve* curve_;
    float spacing_;
    bool closed_;
    std::map<float, RwVec3> points_;
    RwVec3 last_{};
    float previous_ = 0.0f;
    float candidate_ = kFirstCandidate;
    float first_ = 0.0f;
};

}  // namespace

RpCurve* ResampleCurve(const RpCurve* curve, float spacing) {
    const std::vector<RwVec3> controls = ControlPoints(curve);
    // Written as a negation so that a NaN spacing also takes this path, which recreates the curve
    // from its unchanged control points.
    if (controls.empty() || HasZeroLength(controls) || !(spacing > 0.0f)) {
        return RpCurve_Create(static_cast<int32_t>(controls.size()), curve->type, controls.data());
    }
    const std::map<float, RwVec3> points = Resampler(curve, spacing).Run();
    std::vector<RwVec3> ordered;
    ordered.reserve(points.size());
    for (const auto& [parameter, point] : points) ordered.push_back(point);
    return RpCurve_Create(static_cast<int32_t>(ordered.size()), curve->type, ordered.data());
}
