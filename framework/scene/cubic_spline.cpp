/*
 * Builds a path of cubic Bezier segments and samples it for position, direction or a full frame.
 * Both builders fill the control points, BuildSmooth by starting from BuildEased and then moving
 * handles. Every sample goes through Locate, which turns the path parameter into a pair of
 * neighbouring points and a local u, so all points share the parameter equally whatever their
 * spacing.
 */
#include "framework/scene/cubic_spline.h"

#include <algorithm>
#include <cmath>

#include "engine/core/float_convert.h"

namespace {

// A looping parameter wraps slightly past 1, so t = 1 still reaches the last
// control point.
constexpr float kLoopPeriod = 1.00000095f;

RwVec3 Lerp(const RwVec3& a, const RwVec3& b, float f) {
    return RwVec3_Add(a, RwVec3_Scale(RwVec3_Sub(b, a), f));
}

// Looping, 1.25 becomes about 0.25 and -0.25 becomes 0.75; otherwise both are clamped to the
// nearer end. Exactly 1 is left alone, and NaN or an infinity gives 0.
float ReduceParameter(float t, bool looping) {
    if (!std::isfinite(t)) return 0.0f;
    if (t > 1.0f) return looping ? std::fmod(t, kLoopPeriod) : 1.0f;
    if (t < 0.0f) return looping ? std::fmod(t, kLoopPeriod) + 1.0f : 0.0f;
    return t;
}

}  // namespace

void CubicSpline::BuildSmooth(const RwVec3* points, int32_t count, bool looping) {
    BuildEased(points, count, looping);
    if (count < 2) return;
    const int32_t last = count - 1;
    std::vector<ControlPoint>& p = controlPoints_;
    for (int32_t i = 1; i < last; ++i) {
        // For points at 0, 3 and 6 the step is 1, so the handles of the middle one lie at 2 and 4.
        const RwVec3 h = RwVec3_Scale(RwVec3_Sub(points[i + 1], points[i - 1]), 1.0f / 6.0f);
        p[i].outHandle = RwVec3_Add(points[i], h);
        p[i].inHandle = RwVec3_Sub(points[i], h);
    }
    // Two points have no interior handle to lean on, so theirs sit a quarter of the way in: 0 and
    // 4 give 1 and 3.
    if (count == 2) {
        const RwVec3 quarter = RwVec3_Scale(RwVec3_Sub(points[1], points[0]), 0.25f);
        p[0].outHandle = RwVec3_Add(points[0], quarter);
        p[1].inHandle = RwVec3_Sub(points[1], quarter);
        return;
    }
    // The end handles are derived from the interior ones, so the loop above must have run. For 0,
    // 3, 6 this gives 2 + (2 - 3) = 1.
    p[0].outHandle =
        RwVec3_Add(Lerp(points[0], points[1], 2.0f / 3.0f), RwVec3_Sub(p[1].inHandle, points[1]));
    p[last].inHandle = RwVec3_Add(Lerp(points[last], points[last - 1], 2.0f / 3.0f),
                                  RwVec3_Sub(p[last - 1].outHandle, points[last - 1]));
}

void CubicSpline::BuildEased(const RwVec3* points, int32_t count, bool looping) {
    controlPoints_.clear();
    for (int32_t i = 0; i < count; ++i) controlPoints_.push_back({points[i], points[i], points[i]});
    looping_ = looping ? 1 : 0;
}

CubicSpline::Segment CubicSpline::Locate(float t) const {
    const int32_t n = int32_t(controlPoints_.size());
    if (n == 0) return {nullptr, nullptr, 0.0f};
    // There are n - 1 segments even when looping, so a closed path needs its first point repeated
    // as its last. With five points, t 0.625 gives s 2.5: index 2 and u 0.5.
    const float s = ReduceParameter(t, looping_ != 0) * float(n - 1);
    const int32_t i = std::clamp(RwFloat_ToInt<int32_t>(s), 0, n - 1);
    const int32_t j = looping_ ? (i + 1) % n : std::min(i + 1, n - 1);
    return {&controlPoints_[i], &controlPoints_[j], s - float(i)};
}

void CubicSpline::Evaluate(float t, RwVec3* out) const {
    const Segment at = Locate(t);
    if (!at.from) {
        *out = {0.0f, 0.0f, 0.0f};
        return;
    }
    const float u = at.u;
    const float v = 1.0f - u;
    // The cubic Bernstein weights, which add up to 1: at u 0.5 they are 1/8, 3/8, 3/8 and 1/8.
    RwVec3 point = RwVec3_Scale(at.from->position, v * v * v);
    point = RwVec3_Add(point, RwVec3_Scale(at.from->outHandle, 3.0f * u * v * v));
    point = RwVec3_Add(point, RwVec3_Scale(at.to->inHandle, 3.0f * u * u * v));
    *out = RwVec3_Add(point, RwVec3_Scale(at.to->position, u * u * u));
}

void CubicSpline::EvaluateTangent(float t, RwVec3* out) const {
    const Segment at = Locate(t);
    *out = {0.0f, 0.0f, 0.0f};
    if (!at.from) return;
    const float u = at.u;
    // The derivative blends the three steps between successive Bezier points, weighted v*v, 2uv
    // and u*u with v = 1 - u.
    RwVec3 d =
        RwVec3_Scale(RwVec3_Sub(at.from->outHandle, at.from->position), (1.0f - u) * (1.0f - u));
    d = RwVec3_Add(
        d, RwVec3_Scale(RwVec3_Sub(at.to->inHandle, at.from->outHandle), 2.0f * u * (1.0f - u)));
    d = RwVec3_Add(d, RwVec3_Scale(RwVec3_Sub(at.to->position, at.to->inHandle), u * u));
    d = RwVec3_Scale(d, 3.0f);
    RwVec3_Normalise(out, &d);
}

void CubicSpline::GetFrame(float t, RwXformMatrix* out) const {
    Evaluate(t, &out->pos);
    EvaluateTangent(t, &out->at);
    // When the tangent points nearly straight up, its cross product with the y axis shrinks
    // towards zero, so the x axis takes over.
    const RwVec3 hint = out->at.y > 0.95f ? RwVec3{1.0f, 0.0f, 0.0f} : RwVec3{0.0f, 1.0f, 0.0f};
    const RwVec3 right = RwVec3_Cross(hint, out->at);
    RwVec3_Normalise(&out->right, &right);
    // Needs no normalising, as both inputs are unit length and perpendicular. A tangent of (0,0,1)
    // gives right (1,0,0) and up (0,1,0).
    out->up = RwVec3_Cross(out->at, out->right);
    out->flags = 3;
}
