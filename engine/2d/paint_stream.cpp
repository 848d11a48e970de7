// The paint chunk: a 112-byte body of both edges, the flags, the half width
// and whether a texture chunk follows.

#include "engine/2d/paint.h"
#include "engine/core/chunk.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/image/texture_stream.h"
#include "engine/core/little_endian.h"
#include "engine/core/stream.h"

namespace {

constexpr uint32_t kBodyBytes = 112;
constexpr uint32_t kTextureChunk = 6;
// Addressing 3 in U and V: sizes that are not powers of two cannot wrap.
constexpr uint32_t kClampBoth = 0x3300;

RwColourF colourAt(const uint8_t* p) {
    return RwColourF{RwLE_GetF32(p), RwLE_GetF32(p + 4), RwLE_GetF32(p + 8), RwLE_GetF32(p + 12)};
}

RwVec2 uvAt(const uint8_t* p) { return RwVec2{RwLE_GetF32(p), RwLE_GetF32(p + 4)}; }

Rt2dPaintEdge edgeAt(const uint8_t* p) {
    return Rt2dPaintEdge{colourAt(p), uvAt(p + 16), colourAt(p + 24), uvAt(p + 40)};
}

bool zero(const RwColourF& c) {
    return c.red == 0.0f && c.green == 0.0f && c.blue == 0.0f && c.alpha == 0.0f;
}

bool same(const RwColourF& a, const RwColourF& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

bool powerOfTwo(int32_t n) { return n > 0 && (n & (n - 1)) == 0; }

// The texture chunk: an image that cannot be read leaves the paint
// untextured, as materials do; a chunk cut short fails.
bool readPaintTexture(Rt2dPaint* paint, RwByteStream* stream) {
    uint32_t length;
    if (!RwByteStream_FindChunk(stream, kTextureChunk, &length, nullptr)) return false;
    const uint32_t start = RwByteStream_Consumed(stream);
    RwTex* texture = RwTex_ReadChunk(stream);
    if (!texture) {
        const uint32_t used = RwByteStream_Consumed(stream) - start;
        return used <= length && (used == length || RwByteStream_Skip(stream, length - used));
    }
    const RwSurface* surface = texture->surface;
    if (surface && (!powerOfTwo(surface->width) || !powerOfTwo(surface->height)))
        texture->filterAddressing =
            (texture->filterAddressing & ~(RW_TEX_ADDRESS_U_MASK | RW_TEX_ADDRESS_V_MASK)) |
            kClampBoth;
    if (paint->texture) RwTex_Release(paint->texture);
    paint->texture = texture;
    paint->flags |= RT2D_PAINT_TEXTURED;
    return true;
}

}  // namespace

Rt2dPaint* Rt2dPaint_Read(Rt2dPaint* paint, RwByteStream* stream) {
    uint8_t body[kBodyBytes];
    if (RwByteStream_Read(stream, body, kBodyBytes) != kBodyBytes || RwLE_GetU32(body) != 1)
        return nullptr;
    paint->edgeA = edgeAt(body + 4);
    paint->edgeB = edgeAt(body + 52);
    paint->packed = Rt2dPaint_ToBytes(paint->edgeA.colour);
    const bool flat = zero(paint->edgeA.colourChange) && zero(paint->edgeB.colourChange) &&
                      same(paint->edgeA.colour, paint->edgeB.colour);
    const uint32_t flags = RwLE_GetU32(body + 100);
    paint->flags = flat ? flags & ~RT2D_PAINT_GRADIENT : flags | RT2D_PAINT_GRADIENT;
    paint->halfWidth = RwLE_GetF32(body + 104);
    if (RwLE_GetU32(body + 108) != 0 && !readPaintTexture(paint, stream)) return nullptr;
    return paint;
}
