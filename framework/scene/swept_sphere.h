#pragma once
// A sphere moved along a line against vertices, edges, planes and triangles.
// One number measures a contact: the fraction of the movement at which the
// sphere first touches (0 to 1), or, when it already overlaps at the start,
// minus the depth (zero or below), so any overlap wins over any later touch.
// `best` and `normal` are updated only by a contact not later than `best`.

#include <cstdint>

#include "engine/core/vector.h"

bool SolveQuadraticMin(float a, float b, float c, float* t);
// Length, with the vector made unit; 0 (vector untouched) when nearly zero.
float Vec3NormaliseLength(RwVec3* v);
// out = a + s * b
RwVec3* Vec3MulAdd(RwVec3* out, const RwVec3* a, const RwVec3* b, float s);

bool SweptSphereHitsVertex(const RwVec3* start, const RwVec3* delta, float radius,
                           const RwVec3* point, RwVec3* normal, float* best);
bool SweptSphereHitsEdge(const RwVec3* start, const RwVec3* delta, float radius, const RwVec3* a,
                         const RwVec3* b, RwVec3* normal, float* best);
// Contact with the plane through `onPlane` facing `normal`; the contact point
// lies r in front of the plane when the sphere overlaps at the start.
bool SweptSphereHitsPlane(const RwVec3* start, const RwVec3* delta, float radius,
                          const RwVec3* onPlane, const RwVec3* planeNormal, RwVec3* contact,
                          float* time);

struct SweepTriangle {
    RwVec3 corners[3];
    RwVec3 normal;  // unit (P1 - P0) x (P2 - P0)

    bool SweptSphere(const RwVec3* start, const RwVec3* delta, float radius, RwVec3* hitNormal,
                     float* best) const;
};

// A triangle or quad (corners 3 or 4) swept from start to end: contacts up to
// the end of the movement and overlaps at the start. `hitNormal` may be null.
bool SweptSphereHitsPolygon(const RwVec3* start, const RwVec3* end, float radius,
                            const RwVec3* polygonNormal, const RwVec3* corners, int32_t cornerCount,
                            float* time, RwVec3* hitNormal);
