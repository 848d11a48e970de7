#pragma once
// Immediate-mode 2D: screen-space vertices copied into a dynamic vertex
// buffer, shifted by the current camera's raster offset and drawn with a
// fixed stage-0 set-up. The four draw entries fill the driver block.

#include <cstdint>

// The layout callers fill: screen position, reciprocal w, A8R8G8B8 colour
// and texture coordinates.
struct RwDxIm2DVertex {
    float x;
    float y;
    float z;
    float rhw;
    uint32_t colour;
    float u;
    float v;
};
static_assert(sizeof(RwDxIm2DVertex) == 28);

inline constexpr uint32_t RW_DX_IM2D_OWN_VERTICES = 9362;  // in the own 262144-byte buffer
inline constexpr uint32_t RW_DX_IM2D_INDICES = 10000;

// At device start, around every reset, and at stop.
int RwDxIm2D_Open();
void RwDxIm2D_Close();

// Each answers 1 when the draw succeeded. Indices at or past count refuse
// the draw.
int RwDxIm2D_Line(const RwDxIm2DVertex* vertices, int32_t count, int32_t a, int32_t b);
int RwDxIm2D_Triangle(const RwDxIm2DVertex* vertices, int32_t count, int32_t a, int32_t b,
                      int32_t c);
int RwDxIm2D_Primitive(int32_t type, const RwDxIm2DVertex* vertices, int32_t count);
int RwDxIm2D_IndexedPrimitive(int32_t type, const RwDxIm2DVertex* vertices, int32_t count,
                              const uint16_t* indices, int32_t indexCount);
