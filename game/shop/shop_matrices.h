#pragma once
// The shop's matrix and vector builders: the framework's rotation about an
// axis, a translation from three coordinates, a point along an axis, a unit
// vector, the distance and the straight blend of two points.

#include <cmath>

#include "engine/core/angles.h"
#include "engine/core/matrix.h"
#include "framework/scene/matrix_helpers.h"

inline RwXformMatrix* MatrixTranslation(RwXformMatrix* out, float x, float y, float z) {
    const RwVec3 position{x, y, z};
    return MatrixTranslation(out, &position);
}

// The point that far along the axis from p.
inline RwVec3 Along(const RwVec3& p, const RwVec3& axis, float distance) {
    return RwVec3_Add(p, RwVec3_Scale(axis, distance));
}

// v made unit, or the fallback for a vector of no length.
inline RwVec3 Normalised(const RwVec3& v, const RwVec3& fallback) {
    RwVec3 out{};
    return RwVec3_Normalise(&out, &v) > 0.0f ? out : fallback;
}

// The straight-line distance between two points.
inline float PointDistance(const RwVec3& a, const RwVec3& b) {
    const RwVec3 d = RwVec3_Sub(a, b);
    return std::sqrt(RwVec3_Dot(d, d));
}

// out = a + t x (b - a), component by component; out may be a or b.
inline RwVec3* LerpVec3(RwVec3* out, const RwVec3* a, const RwVec3* b, float t) {
    *out = RwVec3{a->x + t * (b->x - a->x), a->y + t * (b->y - a->y), a->z + t * (b->z - a->z)};
    return out;
}
