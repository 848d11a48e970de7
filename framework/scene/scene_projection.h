#pragma once
// Points between world space and raster pixels of a camera.

#include <cstdint>

#include "framework/scene/geometry_helpers.h"

struct RpClump;
struct RwCamera;
struct RwXformMatrix;

// The view matrix, or extra x view; then x W / z, y H / z (perspective) or
// x W, y H (parallel) with W x H the frame buffer's size.
RwVec3* ProjectToRaster(RwVec3* out, const RwVec3* in, int32_t count, RwCamera* camera,
                        const RwXformMatrix* extra);
RwVec3* UnprojectFromRaster(RwVec3* out, const RwVec3* in, int32_t count, RwCamera* camera,
                            const RwXformMatrix* extra);

// The point of the plane under the pixel; false for a ray along the plane
// or, one-sided, meeting its back.
bool PickPointOnPlane(RwVec3* out, float px, float py, RwCamera* camera, const ScenePlane* plane,
                      bool twoSided);

// The clump's screen rectangle: its bone tree's node positions with a margin
// of 20 pixels, else its world box with a margin of 1, projected.
void GetClumpScreenRect(RpClump* clump, RwCamera* camera, RwVec3* minimum, RwVec3* maximum);
