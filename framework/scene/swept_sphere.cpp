/*
 * Finds the first contact of a moving sphere with a triangle or quad, and the normal there. A
 * polygon is split into triangles; each triangle asks its plane first and turns to its edges when
 * the plane contact lies outside, and an edge hands over to a vertex when the contact lies past
 * its end. Time and normal are passed down this chain by pointer, so each test must equal or beat
 * what an earlier one left.
 */
#include "framework/scene/swept_sphere.h"

#include <cmath>
#include <utility>

namespace {

// A contact with no direction (the centre on the feature itself) still needs
// a finite normal: against the movement, or the one held without movement.
RwVec3 DirectionOr(const RwVec3& away, const RwVec3* delta, const RwVec3* fallback) {
    RwVec3 unit = away;
    if (Vec3NormaliseLength(&unit) != 0.0f) return unit;
    unit = RwVec3_Scale(*delta, -1.0f);
    if (Vec3NormaliseLength(&unit) != 0.0f) return unit;
    return *fallback;
}

// Overlap at the start: the depth time, if it is not later than best.
bool Overlap(const RwVec3& away, float radius, const RwVec3* delta, RwVec3* normal, float* best) {
    const float depth = std::sqrt(RwVec3_Dot(away, away)) - radius;
    if (depth > *best) return false;
    *normal = DirectionOr(away, delta, normal);
    *best = depth;
    return true;
}

}  // namespace

// Gives the smallest root that is not negative; on failure t is untouched. For 1, -5, 4 the roots
// are 1 and 4 and t is 1; for 1, 3, -4 they are -4 and 1 and t is 1 again.
bool SolveQuadraticMin(float a, float b, float c, float* t) {
    const float disc = b * b - 4.0f * a * c;
    if (disc < 0.0f || a <= 0.0f) return false;
    const float root = std::sqrt(disc);
    float low = (-b - root) / (2.0f * a);
    float high = (root - b) / (2.0f * a);
    if (low > high) std::swap(low, high);
    if (high < 0.0f) return false;
    *t = low >= 0.0f ? low : high;
    return true;
}

float Vec3NormaliseLength(RwVec3* v) {
    const float squared = RwVec3_Dot(*v, *v);
    if (squared < 0.000001f) return 0.0f;
    const float length = std::sqrt(squared);
    *v = RwVec3_Scale(*v, 1.0f / length);
    return length;
}

RwVec3* Vec3MulAdd(RwVec3* out, const RwVec3* a, const RwVec3* b, float s) {
    *out = RwVec3_Add(*a, RwVec3_Scale(*b, s));
    return out;
}

bool SweptSphereHitsVertex(const RwVec3* start, const RwVec3* delta, float radius,
                           const RwVec3* point, RwVec3* normal, float* best) {
    const RwVec3 w = RwVec3_Sub(*start, *point);
    const float c = RwVec3_Dot(w, w) - radius * radius;
    if (c < 0.0f) return Overlap(w, radius, delta, normal, best);
    if (*best < 0.0f) return false;
    float t = 0.0f;
    if (!SolveQuadraticMin(RwVec3_Dot(*delta, *delta), 2.0f * RwVec3_Dot(w, *delta), c, &t) ||
        t > *best)
        return false;
    RwVec3 centre;
    Vec3MulAdd(&centre, start, delta, t);
    *normal = DirectionOr(RwVec3_Sub(centre, *point), delta, normal);
    *best = t;
    return true;
}

bool SweptSphereHitsEdge(const RwVec3* start, const RwVec3* delta, float radius, const RwVec3* a,
                         const RwVec3* b, RwVec3* normal, float* best) {
    RwVec3 e = RwVec3_Sub(*b, *a);
    const float length = Vec3NormaliseLength(&e);
    const RwVec3 w = RwVec3_Sub(*start, *a);
    const RwVec3 wxe = RwVec3_Cross(w, e);
    // With e of unit length, the length of w x e is the start's distance from the endless line
    // through the edge, so a negative c puts the start inside the cylinder around that line.
    const float c = RwVec3_Dot(wxe, wxe) - radius * radius;
    if (c < 0.0f) {
        const float p = RwVec3_Dot(w, e);
        if (p < 0.0f) return SweptSphereHitsVertex(start, delta, radius, a, normal, best);
        if (p > length) return SweptSphereHitsVertex(start, delta, radius, b, normal, best);
        RwVec3 nearest;
        Vec3MulAdd(&nearest, a, &e, p);
        return Overlap(RwVec3_Sub(*start, nearest), radius, delta, normal, best);
    }
    const RwVec3 dxe = RwVec3_Cross(*delta, e);
    const float quadratic = RwVec3_Dot(dxe, dxe);
    if (quadratic == 0.0f || *best < 0.0f) return false;
    float t = 0.0f;
    if (!SolveQuadraticMin(quadratic, 2.0f * RwVec3_Dot(dxe, wxe), c, &t) || t > *best)
        return false;
    RwVec3 centre;
    Vec3MulAdd(&centre, start, delta, t);
    // The cylinder has no ends but the edge does. On an edge of length 4, p = -1 lies before a and
    // p = 5 past b; the vertex test then finds its own time, or none.
    const float p = RwVec3_Dot(RwVec3_Sub(centre, *a), e);
    if (p < 0.0f) return SweptSphereHitsVertex(start, delta, radius, a, normal, best);
    if (p > length) return SweptSphereHitsVertex(start, delta, radius, b, normal, best);
    RwVec3 nearest;
    Vec3MulAdd(&nearest, a, &e, p);
    *normal = DirectionOr(RwVec3_Sub(centre, nearest), delta, normal);
    *best = t;
    return true;
}

bool SweptSphereHitsPlane(const RwVec3* start, const RwVec3* delta, float radius,
                          const RwVec3* onPlane, const RwVec3* planeNormal, RwVec3* contact,
                          float* time) {
    const float distance = RwVec3_Dot(*planeNormal, RwVec3_Sub(*start, *onPlane));
    const float k = RwVec3_Dot(*planeNormal, *delta);
    if (radius - distance <= 0.0f && k <= -0.000001f) {
        // The numerator is zero or less and k is negative, so t is not negative. With radius 1,
        // distance 3 and k = -4 it is 0.5: halfway along, the centre is 1 from the plane.
        const float t = (radius - distance) / k;
        if (t < 0.0f || t > 1.0f) return false;
        RwVec3 centre;
        Vec3MulAdd(&centre, start, delta, t);
        Vec3MulAdd(contact, &centre, planeNormal, -radius);
        *time = t;
        return true;
    }
    // Here the centre is in front but nearer than the radius. A centre behind the plane gives no
    // contact.
    if (k < -0.000001f && distance >= 0.0f) {
        *time = distance - radius;
        Vec3MulAdd(contact, start, planeNormal, radius - distance);
        return true;
    }
    return false;
}

bool SweepTriangle::SweptSphere(const RwVec3* start, const RwVec3* delta, float radius,
                                RwVec3* hitNormal, float* best) const {
    RwVec3 contact;
    float time = 0.0f;
    // The plane is reached no later than the edges and overlapped at least as deeply, so a plane
    // time past best rules out the whole triangle.
    if (!SweptSphereHitsPlane(start, delta, radius, &corners[0], &normal, &contact, &time) ||
        time > *best)
        return false;
    bool inside = true;
    for (int i = 0; i < 3 && inside; ++i) {
        const RwVec3& a = corners[i];
        const RwVec3& b = corners[(i + 1) % 3];
        // The product is zero or more when the contact lies on the inner side of the edge, in the
        // winding that gives the normal. Height above the plane drops out, so the raised contact
        // of an overlap can be used as it is.
        inside = RwVec3_Dot(normal, RwVec3_Cross(RwVec3_Sub(b, a), RwVec3_Sub(contact, a))) >= 0.0f;
    }
    if (inside) {
        *best = time;
        *hitNormal = normal;
        return true;
    }
    // The edges P0-P2, P2-P1, P1-P0; an equal later contact replaces an
    // earlier. Without movement a centre on an edge takes the triangle's normal.
    RwVec3 edgeNormal = normal;
    bool hit =
        SweptSphereHitsEdge(start, delta, radius, &corners[0], &corners[2], &edgeNormal, best);
    // The |= runs this test even after a hit; stopping at the first hit could miss an earlier
    // touch on another edge.
    hit |= SweptSphereHitsEdge(start, delta, radius, &corners[2], &corners[1], &edgeNormal, best);
    hit |= SweptSphereHitsEdge(start, delta, radius, &corners[1], &corners[0], &edgeNormal, best);
    if (hit) *hitNormal = edgeNormal;
    return hit;
}

bool SweptSphereHitsPolygon(const RwVec3* start, const RwVec3* end, float radius,
                            const RwVec3* polygonNormal, const RwVec3* corners, int32_t cornerCount,
                            float* time, RwVec3* hitNormal) {
    RwVec3 scratch;
    if (hitNormal == nullptr) hitNormal = &scratch;
    *time = 1.0f;
    const RwVec3 delta = RwVec3_Sub(*end, *start);
    SweepTriangle triangle{{corners[0], corners[1], corners[2]}, *polygonNormal};
    if (triangle.SweptSphere(start, &delta, radius, hitNormal, time)) return true;
    if (cornerCount <= 3) return false;
    // Corners 0, 2, 3 form the other half of the quad with the same winding, so the one normal
    // serves both halves.
    triangle.corners[1] = corners[2];
    triangle.corners[2] = corners[3];
    return triangle.SweptSphere(start, &delta, radius, hitNormal, time);
}
