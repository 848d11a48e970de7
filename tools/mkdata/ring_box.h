#pragma once
// The triangles of a box whose vertices stand in rings of four, ring r
// holding vertices 4r..4r+3 round the box: two triangles on each side
// between two rings, and both end caps. Header only.

#include <cstdint>

#include "engine/world/geometry.h"

namespace mkdata {

// `reversed` turns every triangle the other way round.
inline void SetRingBoxTriangles(RpGeomData* geometry, int32_t rings, bool reversed) {
    int32_t triangle = 0;
    const auto quad = [&](int32_t a, int32_t b, int32_t c, int32_t d) {
        if (reversed) {
            RpGeomData_SetTriangleVertices(geometry, triangle++, uint16_t(a), uint16_t(c),
                                           uint16_t(b));
            RpGeomData_SetTriangleVertices(geometry, triangle++, uint16_t(a), uint16_t(d),
                                           uint16_t(c));
        } else {
            RpGeomData_SetTriangleVertices(geometry, triangle++, uint16_t(a), uint16_t(b),
                                           uint16_t(c));
            RpGeomData_SetTriangleVertices(geometry, triangle++, uint16_t(a), uint16_t(c),
                                           uint16_t(d));
        }
    };
    for (int32_t ring = 0; ring + 1 < rings; ++ring)
        for (int32_t side = 0; side < 4; ++side) {
            const int32_t low = 4 * ring + side;
            const int32_t next = 4 * ring + (side + 1) % 4;
            quad(low, next, next + 4, low + 4);
        }
    const int32_t top = 4 * (rings - 1);
    if (reversed) {
        quad(0, 1, 2, 3);
        quad(top, top + 3, top + 2, top + 1);
    } else {
        quad(0, 3, 2, 1);
        quad(top, top + 1, top + 2, top + 3);
    }
}

}  // namespace mkdata
