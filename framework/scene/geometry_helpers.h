#pragma once
// Lines, planes and boxes under the collision queries, the shadows and the
// picking of the scenes.

#include <cstdint>

#include "engine/core/bounds.h"
#include "engine/core/vector.h"

// The plane n . p + distance = 0, n of unit length.
struct ScenePlane {
    float x, y, z;
    float distance;
};

// Culled by the corner order (P0, P2, P1): a hit needs the line running along
// (P1 - P0) x (P2 - P0). t in scene units along the unit direction; u the
// weight of P2, v that of P1.
bool LineTriangleBarycentric(const RwVec3* start, const RwVec3* end, const RwVec3* p0,
                             const RwVec3* p1, const RwVec3* p2, float* t, float* u, float* v);

void PlaneFromPoints(ScenePlane* plane, const RwVec3* a, const RwVec3* b, const RwVec3* c);
// One-sided, only a direction against the normal hits; the point may lie
// behind the origin.
bool LinePlaneIntersect(RwVec3* point, const RwVec3* origin, const RwVec3* direction,
                        const ScenePlane* plane, bool twoSided);
// Running against the normal, meeting the plane not beyond B.
bool SegmentPlaneIntersect(RwVec3* point, const RwVec3* a, const RwVec3* b,
                           const ScenePlane* plane);

// The straight-line distance between two points.
float PointDistance(const RwVec3& a, const RwVec3& b);
float PointLineDistance2D(int32_t x, int32_t y, const RwVec2* a, const RwVec2* b);
float PointSegmentDistance2D(int32_t x, int32_t y, const RwVec2* a, const RwVec2* b);

// The line's entry into and exit from the box; the entry may lie behind the
// origin. False when the line misses or the box lies wholly behind.
bool SegmentBoxClip(const RwBounds3* box, const RwVec3* origin, const RwVec3* direction,
                    RwVec3* entry, RwVec3* exit);
// -1 origin inside (point = origin), 0 miss, 1 hit; `point` may be null.
int32_t RayBoxIntersect(const RwVec3* origin, const RwVec3* direction, const RwBounds3* box,
                        RwVec3* point);

bool PlaneBoxOverlap(const RwVec3* normal, const RwVec3* point, const RwVec3* halfExtents);
// Separating axes: the nine edge crossings, the box's axes, the plane.
bool TriangleBoxOverlap(const RwBounds3* box, const RwVec3* p0, const RwVec3* p1, const RwVec3* p2);
