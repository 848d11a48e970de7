#pragma once
// Line helpers of the collision plug-in: a line against a sphere, and a
// line clipped to the front of a plane or to the inside of a box.

#include "engine/core/bounds.h"
#include "engine/core/camera.h"

// The points p with normal . p - distance >= 0 are in front.
struct RwPlane {
    RwVec3 normal;
    float distance;
};

// 1 when the start lies inside the sphere, or when the centre projects ahead
// of the start and the ray from the start through the end passes within the
// radius; the end does not limit the ray, so a sphere beyond the end is hit
// too. parameter: the projection's distance in segment lengths.
int RwSegment_IntersectSphere(const RwLine* line, const RwSphere* sphere, float* parameter);

// Keeps the part of the line in front of the plane; null when none is
// (null arguments raise 0x80000016).
RwLine* RwSegment_ClipToPlane(RwLine* line, const RwPlane* plane);
// Keeps the part of the line inside the box; null when none is (null
// arguments raise 0x80000016). The line may be left part-clipped then.
RwLine* RwSegment_ClipToBox(RwLine* line, const RwBounds3* box);
