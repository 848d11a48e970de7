#pragma once
// A screen-space rectangle as the four vertices of a triangle strip:
// top-left, bottom-left, top-right, bottom-right.

#include <cstdint>

#include "engine/d3d9/im2d.h"

struct ScreenQuad {
    float x, y, width, height;
    float z, rhw;
    uint32_t colour;
    float uMin, vMin, uMax, vMax;
};

void ScreenQuad_Fill(RwDxIm2DVertex vertices[4], const ScreenQuad& quad);

// White with the alpha in the top byte.
inline uint32_t ScreenQuad_White(uint8_t alpha) { return uint32_t(alpha) << 24 | 0xFFFFFF; }
