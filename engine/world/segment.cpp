/*
 * Tests a line against a sphere and trims a line to a half-space or a box. Clipping changes the
 * caller's line in place: each step measures both ends against a plane and moves at most one of
 * them onto it, and the box clip runs six such steps, each on what the last one left.
 */
#include "engine/world/segment.h"

#include <cmath>

#include "engine/core/fault.h"

namespace {

float planeDistance(const RwPlane& plane, const RwVec3& point) {
    return RwVec3_Dot(plane.normal, point) - plane.distance;
}

RwVec3 pointAt(const RwLine& line, float t) {
    return RwVec3_Add(line.start, RwVec3_Scale(RwVec3_Sub(line.end, line.start), t));
}

}  // namespace

int RwSegment_IntersectSphere(const RwLine* line, const RwSphere* sphere, float* parameter) {
    const RwVec3 toCentre = RwVec3_Sub(sphere->centre, line->start);
    const float radiusSquared = sphere->radius * sphere->radius;
    const float distanceSquared = RwVec3_Dot(toCentre, toCentre);
    const RwVec3 direction = RwVec3_Sub(line->end, line->start);
    const float length = std::sqrt(RwVec3_Dot(direction, direction));
    if (length == 0.0f) {
        // No direction to project on: only the start can be inside.
        *parameter = 0.0f;
        return distanceSquared <= radiusSquared ? 1 : 0;
    }
    const float along = RwVec3_Dot(toCentre, direction) / length;
    const bool startInside = distanceSquared <= radiusSquared;
    // The difference is the squared distance at which the ray misses the centre. A line from
    // (0,0,0) to (2,0,0), a centre at (5,1,0) and radius 2 give along = 5, then 26 - 25 = 1 <= 4,
    // a hit with parameter 2.5. A miss leaves parameter unwritten.
    if (!startInside && !(along > 0.0f && distanceSquared - along * along <= radiusSquared))
        return 0;
    *parameter = along / length;
    return 1;
}

RwLine* RwSegment_ClipToPlane(RwLine* line, const RwPlane* plane) {
    if (!line || !plane) {
        RwFault_Report(0, RW_ERR_NULL_ARG);
        return nullptr;
    }
    const float o = planeDistance(*plane, line->start);
    const float r = planeDistance(*plane, line->end);
    if (o < 0.0f && r < 0.0f) return nullptr;
    // When one end is behind, the other is not, so o - r cannot be zero. With o = -1 and r = 3 the
    // start moves to t = 0.25.
    if (o < 0.0f)
        line->start = pointAt(*line, o / (o - r));
    else if (r < 0.0f)
        line->end = pointAt(*line, o / (o - r));
    return line;
}

RwLine* RwSegment_ClipToBox(RwLine* line, const RwBounds3* box) {
    if (!line || !box) {
        RwFault_Report(0, RW_ERR_NULL_ARG);
        return nullptr;
    }
    const RwBounds3& b = *box;
    // Inward faces: the minimum faces z, y, x, then the maximum faces x, y, z.
    const RwPlane faces[6] = {
        {{0, 0, 1}, b.minimum.z},   {{0, 1, 0}, b.minimum.y},   {{1, 0, 0}, b.minimum.x},
        {{-1, 0, 0}, -b.maximum.x}, {{0, -1, 0}, -b.maximum.y}, {{0, 0, -1}, -b.maximum.z},
    };
    for (const RwPlane& face : faces)
        if (!RwSegment_ClipToPlane(line, &face)) return nullptr;
    return line;
}
