/*
 * Blends two orientations along a prepared arc and turns a quaternion of whatever non-zero length
 * into an orthonormal matrix.
 */
#include "framework/scene/rotation_blend.h"

namespace {

RtRotQuat Weighted(const RtRotQuat& a, float wa, const RtRotQuat& b, float wb) {
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

}  // namespace

float PolySine(float x) {
    const float x2 = x * x;
    return x * (1.0f - x2 / 6.0f * (1.0f - x2 / 20.0f * (1.0f - x2 / 42.0f)));
}

RwXformMatrix QuatMatrix(const RtRotQuat& q, const RwVec3& position) {
    // Dividing by the squared length cancels q's scale: (0, 0, 2, 2) gives s = 0.25 and the same
    // matrix as (0, 0, 1, 1) with s = 1.
    const float s = 2.0f / (q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    RwXformMatrix m{};
    m.right = {1.0f - s * (q.y * q.y + q.z * q.z), s * (q.x * q.y + q.w * q.z),
               s * (q.x * q.z - q.w * q.y)};
    m.up = {s * (q.x * q.y - q.w * q.z), 1.0f - s * (q.x * q.x + q.z * q.z),
            s * (q.y * q.z + q.w * q.x)};
    m.at = {s * (q.x * q.z + q.w * q.y), s * (q.y * q.z - q.w * q.x),
            1.0f - s * (q.x * q.x + q.y * q.y)};
    m.pos = position;
    m.flags = RW_MATRIX_ORTHONORMAL;
    return m;
}

RtRotQuat Slerp(const RtRotQuatArc& arc, const RtRotQuat& start, const RtRotQuat& end, float s) {
    if (s <= 0.0f) return start;
    if (s >= 1.0f) return end;
    if (arc.nearFlag) return Weighted(arc.from, 1.0f - s, arc.to, s);
    // Neither weight is divided by the sine of theta here; QuatMatrix cancels the scale this
    // leaves in the result.
    return Weighted(arc.from, PolySine((1.0f - s) * arc.theta), arc.to, PolySine(s * arc.theta));
}
