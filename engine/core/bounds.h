#pragma once
// Axis-aligned boxes.

#include <cstdint>

#include "engine/core/vector.h"

struct RwBounds3 {
    RwVec3 maximum;
    RwVec3 minimum;
};

// Needs at least one point: a count below 1 answers null and leaves the box.
RwBounds3* RwBounds3_FromPoints(RwBounds3* box, const RwVec3* points, int32_t count);
// Both corners at the point.
RwBounds3* RwBounds3_SetPoint(RwBounds3* box, const RwVec3* point);
// Widens the corners to include the point.
RwBounds3* RwBounds3_AddPoint(RwBounds3* box, const RwVec3* point);
