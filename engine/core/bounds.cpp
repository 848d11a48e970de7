/*
 * Builds boxes by collapsing both corners onto a first point and then widening them, component by
 * component, with each further one. A box therefore has to be set to a point before others are
 * added, and no artificial starting extremes are needed.
 */
#include "engine/core/bounds.h"

#include <algorithm>

RwBounds3* RwBounds3_FromPoints(RwBounds3* box, const RwVec3* points, int32_t count) {
    if (count < 1) return nullptr;
    RwBounds3_SetPoint(box, &points[0]);
    for (int32_t i = 1; i < count; ++i) RwBounds3_AddPoint(box, &points[i]);
    return box;
}

RwBounds3* RwBounds3_SetPoint(RwBounds3* box, const RwVec3* point) {
    box->maximum = *point;
    box->minimum = *point;
    return box;
}

RwBounds3* RwBounds3_AddPoint(RwBounds3* box, const RwVec3* point) {
    box->maximum = RwVec3{std::max(box->maximum.x, point->x), std::max(box->maximum.y, point->y),
                          std::max(box->maximum.z, point->z)};
    box->minimum = RwVec3{std::min(box->minimum.x, point->x), std::min(box->minimum.y, point->y),
                          std::min(box->minimum.z, point->z)};
    return box;
}
