#pragma once
// A texture laid over the scene from a frame: points map to (u, v) across a
// square in front of the frame and w along its view, as the decals and the
// shadows project their pictures.

#include "engine/core/matrix.h"
#include "engine/core/vector.h"

// The inverse of the frame, then scaled by (-0.5 / width, -0.5 / width,
// 1 / depth) and moved by (0.5, 0.5, 0): u = 0.5 - x / (2 width),
// v = 0.5 - y / (2 width), w = z / depth along the frame's axes.
void TextureProjection_Build(RwXformMatrix* out, const RwXformMatrix* frame, float width,
                             float depth);

// True when the three (u, v, w) all lie behind the frame or all on one side
// beyond the square, so the triangle shows none of the picture.
bool TextureProjection_Misses(const RwVec3 (&uvw)[3]);
