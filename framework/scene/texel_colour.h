#pragma once
// The colour under a point of a textured triangle, so that alpha-tested
// surfaces can let collision and picking lines through.

#include <cstdint>

#include "engine/core/colour.h"
#include "engine/core/im3d.h"
#include "engine/core/vector.h"

struct RwTex;
struct RpSurfaceMat;

// The texel at (u, v) of level 0, u and v in [0, 1); opaque white when the
// raster cannot be read.
RwColour32 TexelColour(RwTex* texture, float u, float v);

// The texture's addressing applied, then its texel (times the material colour
// with `modulate`); the material colour without a texture or with border
// addressing. False when clamp addressing leaves the texture.
bool MaterialTexelColour(const RpSurfaceMat* material, float u, float v, bool modulate,
                         RwColour32* colour);

// At a point of the triangle; false for a degenerate triangle or no colour.
bool TexelColourAtPoint(const RpSurfaceMat* material, const RwVec3* point, const RwInstantVertex* a,
                        const RwInstantVertex* b, const RwInstantVertex* c, bool modulate,
                        RwColour32* colour);

// A line running against (B - A) x (C - A) through the triangle before its
// end, with the material's colour there. `squaredFraction` may be null.
bool LineHitsTexturedTriangle(const RpSurfaceMat* material, const RwVec3* start, const RwVec3* end,
                              const RwInstantVertex* a, const RwInstantVertex* b,
                              const RwInstantVertex* c, bool modulate, RwColour32* colour,
                              float* squaredFraction);

// The same up to and including the end, reading the texture's own texel;
// `colour` and `squaredFraction` may be null.
bool LineTexturedTriangleTexel(RwTex* texture, const RwVec3* start, const RwVec3* end,
                               const RwInstantVertex* a, const RwInstantVertex* b,
                               const RwInstantVertex* c, RwColour32* colour,
                               float* squaredFraction);

// The material style's compare functions 1 (never) to 8 (always); others never.
bool AlphaCompare(int32_t value, int32_t reference, int32_t function);
