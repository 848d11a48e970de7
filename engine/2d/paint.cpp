/*
 * Creates, recolours and releases reference-counted paints, and owns the vertex buffer shared by
 * immediate 2D drawing. Corner colours and texture coordinates are turned into two edges, each a
 * start value and its change, so that the edge helpers can find a value along an edge with one
 * multiplication and one addition. Setters keep the packed colour and the flags in step with the
 * edges where they affect them, and the material for figure geometry is built on demand from that
 * state. Opening the module must come before creating a paint.
 */
#include "engine/2d/paint.h"

#include "engine/core/float_convert.h"
#include "engine/core/image/texture.h"
#include "engine/core/kernel.h"
#include "engine/core/memory.h"
#include "engine/world/material.h"

namespace {

constexpr uint32_t kPaintPoolHint = RW_HINT_GLOBAL | RT2D_CHUNK_PAINT;
constexpr uint32_t kBufferHint = RW_HINT_GLOBAL | 0x190;

RwBlockPool* gPaintPool = nullptr;
RwInstantVertex* gVertices = nullptr;

// Keeps the 0..255 scale; nothing is divided down to 0..1.
RwColourF toFloats(const RwColour32& c) {
    return RwColourF{float(c.red), float(c.green), float(c.blue), float(c.alpha)};
}

RwColourF difference(const RwColourF& a, const RwColourF& b) {
    return RwColourF{a.red - b.red, a.green - b.green, a.blue - b.blue, a.alpha - b.alpha};
}

bool equal(const RwColour32& a, const RwColour32& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

// A NaN channel (a file's colour, or one multiplied by NaN) becomes 0.
float clamp255(float value) { return value > 0.0f ? (value > 255.0f ? 255.0f : value) : 0.0f; }

// Multiplies first and then adds the offset, each channel by itself. With a multiplier of 0.5 and
// an offset of 20, a channel of 200 becomes 120.
RwColourF transformed(const RwColourF& c, const RwColourF& m, const RwColourF& o) {
    return RwColourF{clamp255(c.red * m.red + o.red), clamp255(c.green * m.green + o.green),
                     clamp255(c.blue * m.blue + o.blue), clamp255(c.alpha * m.alpha + o.alpha)};
}

}  // namespace

int Rt2dPaint_OpenModule() {
    gVertices = static_cast<RwInstantVertex*>(
        RwKernel_Calloc(RT2D_VERTEX_BUFFER_VERTICES, sizeof(RwInstantVertex), kBufferHint));
    if (!gVertices) return 0;
    gPaintPool = RwBlockPool_Create(sizeof(Rt2dPaint), 8, alignof(Rt2dPaint), kPaintPoolHint);
    if (!gPaintPool) {
        // Undone so that a failed opening leaves neither resource behind.
        RwKernel_Free(gVertices);
        gVertices = nullptr;
        return 0;
    }
    return 1;
}

// Paints must be released before this, as their records live in the pool destroyed here.
void Rt2dPaint_CloseModule() {
    RwBlockPool_Destroy(gPaintPool);
    gPaintPool = nullptr;
    RwKernel_Free(gVertices);
    gVertices = nullptr;
}

// Null while the module is not open. There is just one buffer, so whoever fills it next overwrites
// the vertices of the last draw.
RwInstantVertex* Rt2dPaint_VertexBuffer() { return gVertices; }

// Starts as plain opaque white without texture or gradient, half a unit wide to each side, with
// one reference that belongs to the caller.
Rt2dPaint* Rt2dPaint_Create() {
    auto* paint = static_cast<Rt2dPaint*>(RwKernel_PoolAlloc(gPaintPool, kPaintPoolHint));
    if (!paint) return nullptr;
    *paint = Rt2dPaint{};
    const RwColourF white = {255.0f, 255.0f, 255.0f, 255.0f};
    paint->edgeA.colour = white;
    paint->edgeB.colour = white;
    paint->packed = RwColour32{255, 255, 255, 255};
    paint->halfWidth = 0.5f;
    paint->refCount = 1;
    return paint;
}

// The texture and material references are given up only with the last reference to the paint.
// After a return of 1 the pointer is dead.
int Rt2dPaint_Release(Rt2dPaint* paint) {
    if (--paint->refCount > 0) return 0;
    if (paint->texture) RwTex_Release(paint->texture);
    if (paint->material) RpSurfaceMat_Destroy(paint->material);
    RwKernel_PoolFree(gPaintPool, paint);
    return 1;
}

Rt2dPaint* Rt2dPaint_SetColours(Rt2dPaint* paint, const RwColour32* corner0,
                                const RwColour32* corner1, const RwColour32* corner2,
                                const RwColour32* corner3) {
    // Edge B runs from corner 0 to corner 1 and edge A from corner 3 to corner 2, so both go the
    // same way. A red of 200 at corner 0 and 50 at corner 1 is stored as 200 with a change of
    // -150.
    paint->edgeB.colour = toFloats(*corner0);
    paint->edgeB.colourChange = difference(toFloats(*corner1), paint->edgeB.colour);
    paint->edgeA.colour = toFloats(*corner3);
    paint->edgeA.colourChange = difference(toFloats(*corner2), paint->edgeA.colour);
    paint->packed = *corner3;
    const bool flat =
        equal(*corner0, *corner1) && equal(*corner0, *corner2) && equal(*corner0, *corner3);
    // Touches the gradient bit alone, so the textured bit survives a change of colours.
    paint->flags = flat ? paint->flags & ~RT2D_PAINT_GRADIENT : paint->flags | RT2D_PAINT_GRADIENT;
    return paint;
}

Rt2dPaint* Rt2dPaint_SetTexCoords(Rt2dPaint* paint, const RwVec2* corner0, const RwVec2* corner1,
                                  const RwVec2* corner2, const RwVec2* corner3) {
    paint->edgeB.uv = *corner0;
    paint->edgeB.uvChange = {corner1->x - corner0->x, corner1->y - corner0->y};
    paint->edgeA.uv = *corner3;
    paint->edgeA.uvChange = {corner2->x - corner3->x, corner2->y - corner3->y};
    // The textured bit follows the coordinates: it is set when they change along at least one edge
    // and cleared when they stay constant along both.
    const bool changes = paint->edgeB.uvChange.x != 0.0f || paint->edgeB.uvChange.y != 0.0f ||
                         paint->edgeA.uvChange.x != 0.0f || paint->edgeA.uvChange.y != 0.0f;
    paint->flags =
        changes ? paint->flags | RT2D_PAINT_TEXTURED : paint->flags & ~RT2D_PAINT_TEXTURED;
    return paint;
}

// Works from the colours passed in, not those in the paint, so repeated calls do not build on each
// other as long as the caller keeps the originals.
Rt2dPaint* Rt2dPaint_TransformColours(Rt2dPaint* paint, const RwColourF colours[4],
                                      const RwColourF* multiplier, const RwColourF* offset) {
    paint->edgeA.colour = transformed(colours[0], *multiplier, *offset);
    paint->edgeA.colourChange = transformed(colours[1], *multiplier, *offset);
    paint->edgeB.colour = transformed(colours[2], *multiplier, *offset);
    paint->edgeB.colourChange = transformed(colours[3], *multiplier, *offset);
    // Keeps the packed colour equal to edge A's new start.
    paint->packed = Rt2dPaint_ToBytes(paint->edgeA.colour);
    return paint;
}

// Gives the start colour at f = 0 and the end colour at f = 1. The result is not clamped; that is
// left to Rt2dPaint_ToBytes.
RwColourF Rt2dPaint_EdgeColour(const Rt2dPaintEdge& e, float f) {
    return RwColourF{
        e.colour.red + f * e.colourChange.red, e.colour.green + f * e.colourChange.green,
        e.colour.blue + f * e.colourChange.blue, e.colour.alpha + f * e.colourChange.alpha};
}

RwVec2 Rt2dPaint_EdgeUv(const Rt2dPaintEdge& e, float f) {
    return RwVec2{e.uv.x + f * e.uvChange.x, e.uv.y + f * e.uvChange.y};
}

RwColour32 Rt2dPaint_ToBytes(const RwColourF& c) {
    return RwColour32{RwFloat_ToInt<uint8_t>(c.red), RwFloat_ToInt<uint8_t>(c.green),
                      RwFloat_ToInt<uint8_t>(c.blue), RwFloat_ToInt<uint8_t>(c.alpha)};
}

// The channels are widened before shifting, because an 8-bit value would become a signed int and
// an alpha of 128 or more would reach its sign bit. Alpha 255, red 18, green 52 and blue 86 give
// 0xFF123456.
uint32_t Rt2dPaint_Pack(const RwColour32& c) {
    return uint32_t{c.alpha} << 24 | uint32_t{c.red} << 16 | uint32_t{c.green} << 8 | c.blue;
}

// Built once, from the texture and colour the paint has at the first call; later calls return that
// same material.
RpSurfaceMat* Rt2dPaint_Material(Rt2dPaint* paint) {
    if (paint->material) return paint->material;
    RpSurfaceMat* material = RpSurfaceMat_Create();
    if (!material) return nullptr;
    if (paint->texture) RpSurfaceMat_SetTexture(material, paint->texture);
    // A gradient lives in the vertex colours.
    material->colour =
        (paint->flags & RT2D_PAINT_GRADIENT) ? RwColour32{255, 255, 255, 255} : paint->packed;
    // Stored only when fully set up; after a failed creation the field stays null and the next
    // call tries again.
    paint->material = material;
    return material;
}
