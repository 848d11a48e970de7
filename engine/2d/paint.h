#pragma once
// Rt2dPaint: how strokes, fills and text are coloured and textured. Two
// edges each carry a start colour and texture coordinate and their change
// along the edge, so a stroke can fade along its length and a fill can carry
// a four-corner gradient over its box. The paint module also owns the one
// vertex buffer that every immediate 2D draw fills.

#include <cstdint>

#include "engine/core/colour.h"
#include "engine/core/im3d.h"
#include "engine/core/vector.h"

struct RwByteStream;
struct RwTex;
struct RpSurfaceMat;

inline constexpr uint32_t RT2D_CHUNK_PAINT = 0x1A2;
inline constexpr int32_t RT2D_VERTEX_BUFFER_VERTICES = 256;

enum : uint32_t {
    RT2D_PAINT_GRADIENT = 0x1,  // the corner colours differ
    RT2D_PAINT_TEXTURED = 0x2,  // texture coordinates and texture in use
};

// Colours are floats in 0..255.
struct Rt2dPaintEdge {
    RwColourF colour;
    RwVec2 uv;
    RwColourF colourChange;
    RwVec2 uvChange;
};

// Corners: 0 edge B start (bottom left), 1 edge B end (bottom right),
// 2 edge A end (top right), 3 edge A start (top left). A stroke runs edge A
// along its inner side and edge B along its outer side.
struct Rt2dPaint {
    Rt2dPaintEdge edgeA;
    Rt2dPaintEdge edgeB;
    RwColour32 packed;  // edge A's start
    uint32_t flags;
    RwTex* texture;          // one reference, or null
    RpSurfaceMat* material;  // made for figure geometry on first use
    float halfWidth;
    int32_t refCount;
};

int Rt2dPaint_OpenModule();
void Rt2dPaint_CloseModule();

Rt2dPaint* Rt2dPaint_Create();
// 1 when the last reference went, else 0.
int Rt2dPaint_Release(Rt2dPaint* paint);
Rt2dPaint* Rt2dPaint_SetColours(Rt2dPaint* paint, const RwColour32* corner0,
                                const RwColour32* corner1, const RwColour32* corner2,
                                const RwColour32* corner3);
Rt2dPaint* Rt2dPaint_SetTexCoords(Rt2dPaint* paint, const RwVec2* corner0, const RwVec2* corner1,
                                  const RwVec2* corner2, const RwVec2* corner3);
// colours: edge A start, edge A change, edge B start, edge B change; the
// offset is in 0..255 units.
Rt2dPaint* Rt2dPaint_TransformColours(Rt2dPaint* paint, const RwColourF colours[4],
                                      const RwColourF* multiplier, const RwColourF* offset);
Rt2dPaint* Rt2dPaint_Read(Rt2dPaint* paint, RwByteStream* stream);

// The shared buffer of RT2D_VERTEX_BUFFER_VERTICES immediate vertices.
RwInstantVertex* Rt2dPaint_VertexBuffer();

// Vertex colour helpers: an edge's colour at f along it, and packing as
// 0xAARRGGBB; channels clamp to 0..255 before they are truncated.
RwColourF Rt2dPaint_EdgeColour(const Rt2dPaintEdge& edge, float f);
RwVec2 Rt2dPaint_EdgeUv(const Rt2dPaintEdge& edge, float f);
RwColour32 Rt2dPaint_ToBytes(const RwColourF& colour);
uint32_t Rt2dPaint_Pack(const RwColour32& colour);

// The paint's cached material for figure geometry (one reference kept by
// the paint); null when it cannot be made.
RpSurfaceMat* Rt2dPaint_Material(Rt2dPaint* paint);
