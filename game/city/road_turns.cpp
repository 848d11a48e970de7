/*
 * Works out the geometry of a path across a road node: a curve summed from weighted control points
 * or a straight line, and the signed angle of the turn.
 */
#include "game/city/road_turns.h"

#include <algorithm>
#include <cmath>

#include "engine/core/angles.h"

RwVec3 UnitOrZero(const RwVec3& v) {
    const float lengthSq = RwVec3_Dot(v, v);
    return lengthSq > 0.0f ? RwVec3_Scale(v, 1.0f / std::sqrt(lengthSq)) : RwVec3{0.0f, 0.0f, 0.0f};
}

float DistanceSq(const RwVec3& a, const RwVec3& b) {
    const RwVec3 d = RwVec3_Sub(a, b);
    return RwVec3_Dot(d, d);
}

// Both a and b must be unit vectors, since their dot product is read as a cosine; the clamp keeps
// rounding past 1 from making acos return NaN. An exact reversal has no sideways part, so it gives
// +180.
float SignedTurnAngle(const RwVec3& a, const RwVec3& b) {
    const RwVec3 n = UnitOrZero(RwVec3{a.x, 1.0f, a.z});
    const RwVec3 side = RwVec3_Cross(a, n);
    const float magnitude =
        std::acos(std::clamp(RwVec3_Dot(a, b), -1.0f, 1.0f)) * kRadiansToDegreesQuotient;
    return RwVec3_Dot(side, b) > 0.0f ? -magnitude : magnitude;
}

float BezierBasis(int i, float t) {
    const float u = 1.0f - t;
    switch (i) {
        case 0:
            return u * u * u;
        case 1:
            return 3.0f * t * u * u;
        case 2:
            return 3.0f * t * t * u;
        default:
            return t * t * t;
    }
}

RwVec3 CubicBezierPoint(float t, const RwVec3 controls[4]) {
    RwVec3 point{0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 4; ++i)
        point = RwVec3_Add(point, RwVec3_Scale(controls[i], BezierBasis(i, t)));
    return point;
}

void BezierTurnPoints(RwVec3 out[10], const RwVec3& p0, const RwVec3& p1, const RwVec3& p3) {
    // Using p1 for both inner controls pulls the curve toward it: at t = 0.5 it carries 3/8 + 3/8
    // = 0.75 of the weight.
    const RwVec3 controls[4] = {p0, p1, p1, p3};
    for (int i = 1; i <= kBezierTurnPoints; ++i)
        out[i - 1] = CubicBezierPoint(0.1f * float(i), controls);
}

void StraightTurnPoints(RwVec3 out[3], const RwVec3& p0, const RwVec3& p1) {
    out[0] = p0;
    out[1] = RwVec3_Scale(RwVec3_Add(p0, p1), 0.5f);
    out[2] = p1;
}
