/*
 * Widens flattened outlines into bands of triangles, either drawn at once or stored in a geometry.
 * Both ways go point by point through strokePair, which turns a point, its normal and its running
 * length into an inner and an outer vertex with the paint's colour and texture coordinates.
 * Drawing gathers the pairs in the paint's vertex buffer and submits them as triangle strips, cut
 * into pieces for long outlines; building writes them as indexed triangles. Drawing first flattens
 * curved sub-outlines into a scratch outline, while building reads each sub-outline's segments as
 * they are.
 */
#include "engine/2d/stroke.h"

#include "engine/2d/kit.h"
#include "engine/2d/outline.h"
#include "engine/2d/paint.h"
#include "engine/core/im3d.h"
#include "engine/core/image/texture.h"
#include "engine/core/kernel.h"
#include "engine/core/render_state.h"
#include "engine/world/geometry.h"

namespace {

// A strip is drawn and restarted from its last pair before it passes 256.
constexpr int32_t kStripCut = 254;
// Vertex colour Rt2dStroke_Build gives to paints without a gradient; drawing uses paint->packed
// there.
constexpr RwColour32 kWhite = {255, 255, 255, 255};

struct StrokeVertex {
    RwVec3 position;
    RwColour32 colour;
    RwVec2 uv;
};

struct StrokePair {
    StrokeVertex inner;
    StrokeVertex outer;
};

// The two vertices of a point: P - N(o + w) inside, P + N(w - o) outside,
// edge A along the inside and edge B along the outside.
StrokePair strokePair(const Rt2dSegment& p, float offset, float total, const Rt2dPaint* paint,
                      const RwColour32& flatColour) {
    // The two vertices stay 2w apart and the offset slides both against the normal: with w = 2,
    // offset 0 puts them at -2N and +2N, offset 2 at -4N and on the point itself.
    const float w = paint->halfWidth, z = Rt2dKit.depth;
    // Fraction of the way along, reaching 1 at the last point; an outline of no length stays at 0
    // instead of dividing by zero.
    const float f = total != 0.0f ? p.length / total : 0.0f;
    StrokePair pair{};
    pair.inner.position = {p.x - p.normalX * (offset + w), p.y - p.normalY * (offset + w), z};
    pair.outer.position = {p.x + p.normalX * (w - offset), p.y + p.normalY * (w - offset), z};
    const bool gradient = paint->flags & RT2D_PAINT_GRADIENT;
    pair.inner.colour =
        gradient ? Rt2dPaint_ToBytes(Rt2dPaint_EdgeColour(paint->edgeA, f)) : flatColour;
    pair.outer.colour =
        gradient ? Rt2dPaint_ToBytes(Rt2dPaint_EdgeColour(paint->edgeB, f)) : flatColour;
    if (paint->flags & RT2D_PAINT_TEXTURED) {
        pair.inner.uv = Rt2dPaint_EdgeUv(paint->edgeA, f);
        pair.outer.uv = Rt2dPaint_EdgeUv(paint->edgeB, f);
    }
    return pair;
}

void toInstant(RwInstantVertex* out, const StrokeVertex& v) {
    *out =
        RwInstantVertex{v.position, {0.0f, 0.0f, 0.0f}, Rt2dPaint_Pack(v.colour), v.uv.x, v.uv.y};
}

void drawStrip(const RwXformMatrix* view, int32_t count, uint32_t flags) {
    if (count < 3) return;
    // A failed transform drops this piece of the strip, and RwInstantDraw_End is then not called
    // either.
    if (RwInstantDraw_Transform(Rt2dPaint_VertexBuffer(), count, view, flags)) {
        RwInstantDraw_RenderIndexed(RW_PRIM_TRIANGLE_STRIP, Rt2dKit.stripIndices, count);
        RwInstantDraw_End();
    }
}

void drawSub(const Rt2dOutline* sub, const Rt2dPaint* paint, const RwXformMatrix* view,
             uint32_t flags) {
    int32_t n;
    const Rt2dSegment* points = Rt2dOutline_Segments(sub, &n);
    if (n < 2) return;
    const float total = points[n - 1].length;
    RwInstantVertex* buffer = Rt2dPaint_VertexBuffer();
    int32_t count = 0;
    for (int32_t i = 0; i < n; ++i) {
        const StrokePair pair =
            strokePair(points[i], sub->strokeOffset, total, paint, paint->packed);
        toInstant(&buffer[count++], pair.inner);
        toInstant(&buffer[count++], pair.outer);
        // The first full strip takes 127 points and each later one 126 new ones after the repeated
        // pair: 200 points give strips of 254 and 148 vertices. Cutting at an even count keeps
        // inner and outer in their places, and so the winding. At the last point the strip is left
        // to the draw after the loop.
        if (count >= kStripCut && i + 1 < n) {
            drawStrip(view, count, flags);
            buffer[0] = buffer[count - 2];
            buffer[1] = buffer[count - 1];
            count = 2;
        }
    }
    drawStrip(view, count, flags);
}

void writeVertex(RpGeomData* geometry, int32_t index, const StrokeVertex& v) {
    geometry->shapeTargets[0].positions[index] = v.position;
    if (geometry->prelit) geometry->prelit[index] = v.colour;
    if (geometry->texCoords[0]) geometry->texCoords[0][index] = v.uv;
}

bool setTriangle(RpGeomData* geometry, int32_t triangle, int32_t a, int32_t b, int32_t c,
                 RpSurfaceMat* material) {
    // Indices are cut to 16 bits here, so they must stay below 65536.
    RpGeomData_SetTriangleVertices(geometry, triangle, uint16_t(a), uint16_t(b), uint16_t(c));
    return RpGeomData_SetTriangleMaterial(geometry, triangle, material) != nullptr;
}

}  // namespace

void Rt2dStroke_SetTextureStates(const RwTex* texture) {
    const RwRenderStateSetFn set = RwEngine->driver.setRenderState;
    if (!set) return;
    // Without a texture only the raster is cleared; filter and addressing keep their last values.
    if (!texture) {
        set(RW_STATE_TEXTURE_RASTER, nullptr);
        return;
    }
    const uint32_t word = texture->filterAddressing;
    const uintptr_t u = (word & RW_TEX_ADDRESS_U_MASK) >> 8,
                    v = (word & RW_TEX_ADDRESS_V_MASK) >> 12;
    set(RW_STATE_TEXTURE_RASTER, texture->surface);
    set(RW_STATE_TEXTURE_FILTER, reinterpret_cast<void*>(uintptr_t{word & RW_TEX_FILTER_MASK}));
    set(RW_STATE_TEXTURE_ADDRESS, reinterpret_cast<void*>(u == v ? u : 0));
}

Rt2dOutline* Rt2dStroke_Draw(Rt2dOutline* outline, Rt2dPaint* paint) {
    Rt2dStroke_SetTextureStates(paint->texture);
    const RwXformMatrix* view = Rt2dKit_GetViewMatrix();
    if (!view) return outline;
    const uint32_t flags = Rt2dKit.drawFlags | (paint->texture ? uint32_t{RW_IM3D_TEXTURED} : 0u);
    for (const Rt2dOutline* sub = outline; sub; sub = sub->next) {
        const Rt2dOutline* flat = sub;
        if (!sub->flat) {
            // The scratch outline is reset for each curved sub-outline, so each must be drawn
            // before the next is flattened. One that fails to flatten is skipped and the rest are
            // still drawn.
            Rt2dOutline* scratch = Rt2dOutline_ResetScratch();
            if (!Rt2dOutline_Flatten(scratch, sub)) continue;
            flat = scratch;
        }
        drawSub(flat, paint, view, flags);
    }
    return outline;
}

Rt2dOutline* Rt2dStroke_Build(Rt2dOutline* outline, Rt2dPaint* paint, RpGeomData* geometry,
                              int32_t* vertexIndex, int32_t* triangleIndex) {
    // A first pass adds up the whole chain, so a lack of room shows before the first write: 3
    // points need 6 vertices and 4 triangles.
    int64_t vertices = 0, triangles = 0;
    for (const Rt2dOutline* sub = outline; sub; sub = sub->next) {
        int32_t n;
        Rt2dOutline_Segments(sub, &n);
        vertices += 2 * n;
        triangles += n > 0 ? 2 * n - 2 : 0;
    }
    if (*vertexIndex + vertices > geometry->numVertices ||
        *triangleIndex + triangles > geometry->numTriangles)
        return nullptr;
    RpSurfaceMat* material = Rt2dPaint_Material(paint);
    if (!material) return nullptr;
    for (const Rt2dOutline* sub = outline; sub; sub = sub->next) {
        int32_t n;
        const Rt2dSegment* points = Rt2dOutline_Segments(sub, &n);
        const float total = n > 0 ? points[n - 1].length : 0.0f;
        for (int32_t i = 0; i < n; ++i) {
            const StrokePair pair = strokePair(points[i], sub->strokeOffset, total, paint, kWhite);
            const int32_t u = *vertexIndex + 2 * i;
            writeVertex(geometry, u, pair.inner);
            writeVertex(geometry, u + 1, pair.outer);
            // Vertices u + 2 and u + 3 are the next point's pair, written on the next turn, so the
            // last point starts no quad. The second triangle runs u + 1, u + 3, u + 2 to wind the
            // same way as the first.
            if (i + 1 == n) continue;
            if (!setTriangle(geometry, (*triangleIndex)++, u, u + 1, u + 2, material) ||
                !setTriangle(geometry, (*triangleIndex)++, u + 1, u + 3, u + 2, material))
                return nullptr;
        }
        *vertexIndex += 2 * n;
    }
    return outline;
}
