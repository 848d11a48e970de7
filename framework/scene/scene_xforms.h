#pragma once
// Placing frames: by a world-space matrix, and looking at a point.

#include <cstdint>

struct RwVec3;
struct RwXform;
struct RwXformMatrix;

// Combines m in world space (0 replace, 1 pre-multiply, 2 post-multiply).
RwXform* SetXformWorldMatrix(RwXform* frame, const RwXformMatrix* m, int32_t combine);
// up may be null: then the world's y, or a turned axis when looking nearly
// straight up or down.
RwXformMatrix* BuildLookAtMatrix(RwXformMatrix* out, const RwVec3* eye, const RwVec3* target,
                                 const RwVec3* up);
RwXform* XformLookAt(RwXform* frame, const RwVec3* eye, const RwVec3* target, const RwVec3* up);
