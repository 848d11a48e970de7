#pragma once
// Triangle strips for one material's triangles. Triangles that share an edge
// in opposite directions are chained into strips, lowest-connected triangles
// first; the strips are then joined into one with repeated indices. Every
// real (non-degenerate) triangle of the result is an input triangle with its
// winding, and every input triangle appears once.

#include <cstdint>

// vertices: three per triangle. On success *indices is an engine allocation
// of *count indices that the caller frees; false with 0x80000013.
bool RpTriStrip_Make(const uint16_t* vertices, uint32_t triangleCount, uint16_t** indices,
                     uint32_t* count);
