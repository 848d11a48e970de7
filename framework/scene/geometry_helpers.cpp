/*
 * Answers geometric queries on single-precision vectors: lines, segments and rays against
 * triangles, planes and axis-aligned boxes, distances in 2D and 3D, and overlaps of a box with a
 * plane or a triangle. The functions share no state, and the intersection tests write their
 * results only once a test has succeeded. The box routines treat the three axes alike by looping
 * over Axis. TriangleBoxOverlap first moves the triangle into the box's centred space and ends in
 * PlaneBoxOverlap, which expects a box centred on the origin.
 */
#include "framework/scene/geometry_helpers.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Compared with direction . normal. For unit vectors it is the sine of the angle to the plane, so
// lines within about 0.006 degrees of it count as parallel.
constexpr float kParallel = 0.0001f;

// Any index other than 0 or 1 selects z. This overload returns a reference, so the axis loops can
// write through it.
float& Axis(RwVec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
float Axis(const RwVec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

RwVec3 PlaneNormal(const ScenePlane& plane) { return RwVec3{plane.x, plane.y, plane.z}; }

}  // namespace

// The Moller-Trumbore test with its division put off to the end. For P0 (0,0,0), P1 (1,0,0), P2
// (0,1,0) and a line from (0.25,0.25,-1) to (0.25,0.25,1), det is 1 and t, u, v come out as 1,
// 0.25, 0.25. End only gives the direction: t is not limited to the stretch between start and end.
bool LineTriangleBarycentric(const RwVec3* start, const RwVec3* end, const RwVec3* p0,
                             const RwVec3* p1, const RwVec3* p2, float* t, float* u, float* v) {
    RwVec3 direction;
    const RwVec3 delta = RwVec3_Sub(*end, *start);
    RwVec3_Normalise(&direction, &delta);
    const RwVec3 e1 = RwVec3_Sub(*p2, *p0);
    const RwVec3 e2 = RwVec3_Sub(*p1, *p0);
    const RwVec3 pvec = RwVec3_Cross(direction, e2);
    const float det = RwVec3_Dot(e1, pvec);
    // One comparison drops back-facing and near-parallel lines and keeps the divisor away from
    // zero. The edges are not normalised, so det shrinks with the triangle: right-angled edges of
    // 0.0005 give 0.00000025 even head-on and are rejected.
    if (det < 0.000001f) return false;
    const RwVec3 tvec = RwVec3_Sub(*start, *p0);
    const float uu = RwVec3_Dot(tvec, pvec);
    // uu and vv are still scaled by det, so the limit is det instead of 1.
    if (uu < 0.0f || uu > det) return false;
    const RwVec3 qvec = RwVec3_Cross(tvec, e1);
    const float vv = RwVec3_Dot(direction, qvec);
    if (vv < 0.0f || uu + vv > det) return false;
    *t = RwVec3_Dot(e2, qvec) / det;
    *u = uu / det;
    *v = vv / det;
    return true;
}

// The order a, b, c decides which way the normal points: (0,0,2), (1,0,2), (0,1,2) give the normal
// (0,0,1) and the distance -2. The points must not lie on one line, since their cross product is
// then zero and has no direction.
void PlaneFromPoints(ScenePlane* plane, const RwVec3* a, const RwVec3* b, const RwVec3* c) {
    RwVec3 normal;
    const RwVec3 cross = RwVec3_Cross(RwVec3_Sub(*b, *a), RwVec3_Sub(*c, *a));
    RwVec3_Normalise(&normal, &cross);
    *plane = {normal.x, normal.y, normal.z, -RwVec3_Dot(normal, *a)};
}

bool LinePlaneIntersect(RwVec3* point, const RwVec3* origin, const RwVec3* direction,
                        const ScenePlane* plane, bool twoSided) {
    const RwVec3 normal = PlaneNormal(*plane);
    const float k = RwVec3_Dot(*direction, normal);
    if (twoSided ? std::fabs(k) < kParallel : k > -kParallel) return false;
    // Solves n . (origin + s * direction) + distance = 0 for s. The direction need not be of unit
    // length here, but its length then scales k and so the parallel threshold too.
    const float s = -(RwVec3_Dot(normal, *origin) + plane->distance) / k;
    *point = RwVec3_Add(*origin, RwVec3_Scale(*direction, s));
    return true;
}

bool SegmentPlaneIntersect(RwVec3* point, const RwVec3* a, const RwVec3* b,
                           const ScenePlane* plane) {
    const RwVec3 delta = RwVec3_Sub(*b, *a);
    const float length = RwVec3_Length(&delta);
    // Must come before the division by length.
    if (length == 0.0f) return false;
    const RwVec3 unit = RwVec3_Scale(delta, 1.0f / length);
    const RwVec3 normal = PlaneNormal(*plane);
    const float k = RwVec3_Dot(unit, normal);
    if (k > -kParallel) return false;
    const float s = -(RwVec3_Dot(normal, *a) + plane->distance) / k;
    // The direction is of unit length, so s is a distance and can be compared with the segment's
    // length directly.
    if (s > length) return false;
    *point = RwVec3_Add(*a, RwVec3_Scale(unit, s));
    return true;
}

namespace {

// The parameter of (x, y) projected onto A->B, and the distance to the point
// at that parameter (or at the clamped one).
float DistanceAlong(int32_t x, int32_t y, const RwVec2& a, const RwVec2& b, bool segment) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float px = static_cast<float>(x) - a.x, py = static_cast<float>(y) - a.y;
    const float lengthSquared = dx * dx + dy * dy;
    // When A and B coincide, s stays 0 and the result is the distance to A.
    float s = lengthSquared > 0.0f ? (px * dx + py * dy) / lengthSquared : 0.0f;
    // For (5,3) against A (0,0) and B (4,0), s is 1.25: the line gives a distance of 3, while the
    // segment clamps s to 1 and gives about 3.16 from B.
    if (segment) s = std::clamp(s, 0.0f, 1.0f);
    const float ox = px - s * dx, oy = py - s * dy;
    return std::sqrt(ox * ox + oy * oy);
}

}  // namespace

float PointDistance(const RwVec3& a, const RwVec3& b) {
    const RwVec3 d = RwVec3_Sub(a, b);
    return RwVec3_Length(&d);
}

float PointLineDistance2D(int32_t x, int32_t y, const RwVec2* a, const RwVec2* b) {
    return DistanceAlong(x, y, *a, *b, false);
}

float PointSegmentDistance2D(int32_t x, int32_t y, const RwVec2* a, const RwVec2* b) {
    return DistanceAlong(x, y, *a, *b, true);
}

bool SegmentBoxClip(const RwBounds3* box, const RwVec3* origin, const RwVec3* direction,
                    RwVec3* entry, RwVec3* exit) {
    // Wide enough that the first axis with movement replaces both. Each axis then narrows the
    // interval in which the line is inside all slabs seen so far.
    float near = -1e38f, far = 1e38f;
    for (int axis = 0; axis < 3; ++axis) {
        const float o = Axis(*origin, axis), d = Axis(*direction, axis);
        const float low = Axis(box->minimum, axis), high = Axis(box->maximum, axis);
        // With no movement on this axis the division has no meaning; the origin must already lie
        // between the two faces.
        if (d == 0.0f) {
            if (o < low || o > high) return false;
            continue;
        }
        float t0 = (low - o) / d, t1 = (high - o) / d;
        // A negative direction meets the high face first: origin 5, direction -1 and a slab from 0
        // to 2 give 5 and 3, swapped to 3 and 5.
        if (t0 > t1) std::swap(t0, t1);
        near = std::max(near, t0);
        far = std::min(far, t1);
        // near > far means one slab is left before another is entered. An origin inside the box
        // has near < 0 but far >= 0 and passes.
        if (near > far || far < 0.0f) return false;
    }
    *entry = RwVec3_Add(*origin, RwVec3_Scale(*direction, near));
    *exit = RwVec3_Add(*origin, RwVec3_Scale(*direction, far));
    return true;
}

// On each axis where the origin is outside, only the face on its side can be hit first, and the
// largest t among these faces is where the last slab is entered. With a box from 0 to 2, origin
// (-1,-2,1) and direction (1,1,0), the candidates give t 1 and 2, so the hit is (1,0,1).
int32_t RayBoxIntersect(const RwVec3* origin, const RwVec3* direction, const RwBounds3* box,
                        RwVec3* point) {
    bool inside = true;
    bool hasCandidate[3] = {};
    RwVec3 candidate{};
    for (int axis = 0; axis < 3; ++axis) {
        const float o = Axis(*origin, axis);
        if (o < Axis(box->minimum, axis)) {
            Axis(candidate, axis) = Axis(box->minimum, axis);
        } else if (o > Axis(box->maximum, axis)) {
            Axis(candidate, axis) = Axis(box->maximum, axis);
        } else {
            continue;
        }
        inside = false;
        hasCandidate[axis] = true;
    }
    if (inside) {
        if (point != nullptr) *point = *origin;
        return -1;
    }
    int plane = -1;
    float best = -1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const float d = Axis(*direction, axis);
        // An outside axis without movement gives no t. If another axis supplies the plane, the
        // range check below rejects the hit, as this coordinate is still outside.
        if (!hasCandidate[axis] || d == 0.0f) continue;
        const float t = (Axis(candidate, axis) - Axis(*origin, axis)) / d;
        if (plane < 0 || t > best) {
            best = t;
            plane = axis;
        }
    }
    if (plane < 0 || best < 0.0f) return 0;
    RwVec3 hit;
    for (int axis = 0; axis < 3; ++axis) {
        if (axis == plane) {
            // The face's coordinate is copied, not computed, so rounding cannot move the hit off
            // the face.
            Axis(hit, axis) = Axis(candidate, axis);
            continue;
        }
        Axis(hit, axis) = Axis(*origin, axis) + best * Axis(*direction, axis);
        if (Axis(hit, axis) < Axis(box->minimum, axis) ||
            Axis(hit, axis) > Axis(box->maximum, axis))
            return 0;
    }
    if (point != nullptr) *point = hit;
    return 1;
}

// Tests a box centred on the origin by the two corners that lie furthest against and furthest
// along the normal. Only signs matter, so the normal may have any length. With half extents of 1
// and the normal (0,0,1), a plane through z 0.5 overlaps and one through z 1.5 does not.
bool PlaneBoxOverlap(const RwVec3* normal, const RwVec3* point, const RwVec3* halfExtents) {
    RwVec3 low, high;
    for (int axis = 0; axis < 3; ++axis) {
        const float n = Axis(*normal, axis), e = Axis(*halfExtents, axis), p = Axis(*point, axis);
        Axis(low, axis) = (n > 0.0f ? -e : e) - p;
        Axis(high, axis) = (n > 0.0f ? e : -e) - p;
    }
    if (RwVec3_Dot(*normal, low) > 0.0f) return false;
    return RwVec3_Dot(*normal, high) >= 0.0f;
}

namespace {

// The triangle's corners projected onto axis against the box's radius there.
bool SeparatedOn(const RwVec3& axis, const RwVec3 (&v)[3], const RwVec3& half) {
    const float p0 = RwVec3_Dot(axis, v[0]), p1 = RwVec3_Dot(axis, v[1]),
                p2 = RwVec3_Dot(axis, v[2]);
    // The box's half width along the axis. Both sides of the comparison scale with the axis, so it
    // need not be normalised; a zero axis, from an edge parallel to a box axis, compares 0 with 0
    // and separates nothing.
    const float radius =
        half.x * std::fabs(axis.x) + half.y * std::fabs(axis.y) + half.z * std::fabs(axis.z);
    return std::min({p0, p1, p2}) > radius || std::max({p0, p1, p2}) < -radius;
}

}  // namespace

bool TriangleBoxOverlap(const RwBounds3* box, const RwVec3* p0, const RwVec3* p1,
                        const RwVec3* p2) {
    const RwVec3 centre = RwVec3_Scale(RwVec3_Add(box->maximum, box->minimum), 0.5f);
    const RwVec3 half = RwVec3_Scale(RwVec3_Sub(box->maximum, box->minimum), 0.5f);
    // Relative to the box's centre the box spans -radius to +radius on every axis, as SeparatedOn
    // and PlaneBoxOverlap require.
    const RwVec3 v[3] = {RwVec3_Sub(*p0, centre), RwVec3_Sub(*p1, centre), RwVec3_Sub(*p2, centre)};
    const RwVec3 edges[3] = {RwVec3_Sub(v[1], v[0]), RwVec3_Sub(v[2], v[1]),
                             RwVec3_Sub(v[0], v[2])};
    const RwVec3 boxAxes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const RwVec3& edge : edges)
        for (const RwVec3& boxAxis : boxAxes)
            if (SeparatedOn(RwVec3_Cross(boxAxis, edge), v, half)) return false;
    for (const RwVec3& boxAxis : boxAxes)
        if (SeparatedOn(boxAxis, v, half)) return false;
    const RwVec3 normal = RwVec3_Cross(edges[0], edges[1]);
    // v[0] is already relative to the centre, so it serves as the plane's point.
    return PlaneBoxOverlap(&normal, &v[0], &half);
}
