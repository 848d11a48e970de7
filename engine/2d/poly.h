#pragma once
// Polygons under outlines: the crossing-number point test of hotspots and
// the ear-clipping triangulation of fills.

#include <cstdint>

struct Rt2dOutline;

// 1 when (x, y) is inside the first sub-outline: edges between consecutive
// points only, half-open in y.
int Rt2dPoly_Contains(float x, float y, const Rt2dOutline* outline);

// Triangulates the sub-outline's points but the last (a closed outline
// repeats its first point last); three indices per triangle go to the list,
// in the outline's winding. Fewer triangles when no convex corner is left.
Rt2dOutline* Rt2dPoly_Triangulate(const Rt2dOutline* outline, int32_t* triangleCount,
                                  int32_t* indices);
