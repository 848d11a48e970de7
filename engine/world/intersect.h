#pragma once
// Exact tests of one triangle against a line or a box, and a triangle's
// frame for barycentric and plane-distance tests, on which the framework's
// collision queries are built.

#include <cstdint>

#include "engine/core/bounds.h"
#include "engine/core/vector.h"

// One-sided: only a triangle whose front (the side (B - A) x (C - A) points
// to) faces the line is hit, with a relative tolerance of 1e-5 at its edges
// and ends. parameter: 0 at the start, 1 at start + delta. 1 on a hit.
int RpHitTest_LineTriangle(const RwVec3* start, const RwVec3* delta, const RwVec3* a,
                           const RwVec3* b, const RwVec3* c, float* parameter);

// 1 when the triangle overlaps the box (touching counts).
int RpHitTest_BoxTriangle(const RwBounds3* box, const RwVec3* a, const RwVec3* b, const RwVec3* c);

// Fills a 4x4 matrix (rows of four floats) that maps the row vector (P, 1)
// to the barycentric weights of A, B and C and the signed distance of P from
// the triangle's plane through its centroid. 1, with the doubled area, when
// the triangle is not degenerate; otherwise 0, area 0 and a zero frame.
int RpHitTest_TriangleFrame(float frame[16], float* doubledArea, const RwVec3* a, const RwVec3* b,
                            const RwVec3* c);
