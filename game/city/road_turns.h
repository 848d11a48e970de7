#pragma once
// Paths across a road node for cars and walkers: a straight three-point
// line or a ten-point Bezier curve round the node, and the signed angle
// between the lanes before and after it.

#include <cstdint>

#include "engine/core/vector.h"

// v made unit; the zero vector stays zero (repeated spline points).
RwVec3 UnitOrZero(const RwVec3& v);
float DistanceSq(const RwVec3& a, const RwVec3& b);
// Degrees; negative toward the near side (the side on which cars drive).
float SignedTurnAngle(const RwVec3& a, const RwVec3& b);
// The Bernstein weight of control point i (0..3) at t.
float BezierBasis(int i, float t);
RwVec3 CubicBezierPoint(float t, const RwVec3 controls[4]);
inline constexpr int32_t kBezierTurnPoints = 10;
inline constexpr int32_t kStraightTurnPoints = 3;

// Ten points from p0 round p1 to p3 (p0 itself left out).
void BezierTurnPoints(RwVec3 out[10], const RwVec3& p0, const RwVec3& p1, const RwVec3& p3);
// p0, the midpoint, p1.
void StraightTurnPoints(RwVec3 out[3], const RwVec3& p0, const RwVec3& p1);
