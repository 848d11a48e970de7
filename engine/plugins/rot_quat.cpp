/*
 * Converts rotation matrices to quaternions and prepares pairs of quaternions for spherical
 * interpolation. The preparation stores both ends, the angle between them and a flag for nearly
 * equal ends. Unless that flag is set, the ends are already divided by the sine of the angle, so
 * an interpolator must not divide again.
 */
#include "engine/plugins/rot_quat.h"

#include <cmath>

#include "engine/core/matrix.h"
#include "engine/core/vector.h"

namespace {

constexpr float kNearCosine = 0.99999f;

RtRotQuat scaled(const RtRotQuat& q, float k) { return {q.x * k, q.y * k, q.z * k, q.w * k}; }

}  // namespace

int RtRotQuat_FromMatrix(RtRotQuat* out, const RwXformMatrix* m) {
    if (!out || !m) return 0;
    const float m00 = m->right.x, m01 = m->right.y, m02 = m->right.z;
    const float m10 = m->up.x, m11 = m->up.y, m12 = m->up.z;
    const float m20 = m->at.x, m21 = m->at.y, m22 = m->at.z;
    const float trace = m00 + m11 + m22;
    // The identity has trace 3, so s is 2 and the result is (0, 0, 0, 1). Otherwise the largest
    // diagonal element is used, which keeps the divisor s away from zero.
    if (trace > 0.0f) {
        const float s = RwVecMath_Sqrt(trace + 1.0f);
        const float r = 0.5f / s;
        *out = {r * (m12 - m21), r * (m20 - m02), r * (m01 - m10), s * 0.5f};
    } else if (m00 > m11 && m00 > m22) {
        const float s = RwVecMath_Sqrt(m00 - (m22 + m11) + 1.0f);
        const float r = 0.5f / s;
        *out = {s * 0.5f, r * (m10 + m01), r * (m20 + m02), r * (m12 - m21)};
    } else if (m11 > m22) {
        const float s = RwVecMath_Sqrt(m11 - (m22 + m00) + 1.0f);
        const float r = 0.5f / s;
        *out = {r * (m10 + m01), s * 0.5f, r * (m21 + m12), r * (m20 - m02)};
    } else {
        const float s = RwVecMath_Sqrt(m22 - (m11 + m00) + 1.0f);
        const float r = 0.5f / s;
        *out = {r * (m20 + m02), r * (m21 + m12), s * 0.5f, r * (m01 - m10)};
    }
    return 1;
}

int32_t RtRotQuat_PrepareSlerp(const RtRotQuat* from, const RtRotQuat* to, RtRotQuatArc* out) {
    out->from = *from;
    const float d = from->x * to->x + from->y * to->y + from->z * to->z + from->w * to->w;
    float cosine;
    // A quaternion and its negative are the same rotation, so negating one end selects the shorter
    // arc. The clamp keeps acos in its domain.
    if (d < 0.0f) {
        cosine = d < -1.0f ? 1.0f : -d;
        out->to = scaled(*to, -1.0f);
    } else {
        cosine = d > 1.0f ? 1.0f : d;
        out->to = *to;
    }
    out->theta = std::acos(cosine);
    out->nearFlag = cosine >= kNearCosine;
    // Near zero the sine would make k huge, so the ends stay unscaled.
    if (out->nearFlag) return 1;
    const float k = 1.0f / std::sin(out->theta);
    out->from = scaled(out->from, k);
    out->to = scaled(out->to, k);
    return 0;
}
