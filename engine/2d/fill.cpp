// Fills of figure geometry: each closed sub-outline's points, placed along
// the negative normal by the stroke offset, coloured over their box, and
// the ear-clipping triangles of them.

#include "engine/2d/kit.h"
#include "engine/2d/outline.h"
#include "engine/2d/paint.h"
#include "engine/2d/poly.h"
#include "engine/2d/stroke.h"
#include "engine/world/geometry.h"

namespace {

// The span, not the comparison, guards the division: with denormals flushed
// to zero (as the device runs) two unequal bounds can be no distance apart.
float across(float value, float low, float high) {
    const float span = high - low;
    return span > 0.0f ? (value - low) / span : 0.0f;
}

// Edge B is the bottom (t = 0), edge A the top (t = 1).
RwColour32 boxColour(const Rt2dPaint* paint, float s, float t) {
    if (!(paint->flags & RT2D_PAINT_GRADIENT)) return RwColour32{255, 255, 255, 255};
    const RwColourF b = Rt2dPaint_EdgeColour(paint->edgeB, s);
    const RwColourF a = Rt2dPaint_EdgeColour(paint->edgeA, s);
    return Rt2dPaint_ToBytes(
        RwColourF{b.red + t * (a.red - b.red), b.green + t * (a.green - b.green),
                  b.blue + t * (a.blue - b.blue), b.alpha + t * (a.alpha - b.alpha)});
}

RwVec2 boxUv(const Rt2dPaint* paint, float s, float t) {
    const RwVec2 b = Rt2dPaint_EdgeUv(paint->edgeB, s), a = Rt2dPaint_EdgeUv(paint->edgeA, s);
    return RwVec2{b.x + t * (a.x - b.x), b.y + t * (a.y - b.y)};
}

void writeVertices(const Rt2dOutline* sub, const Rt2dPaint* paint, RpGeomData* geometry,
                   int32_t base) {
    int32_t c;
    const Rt2dSegment* points = Rt2dOutline_Segments(sub, &c);
    float box[4] = {points[0].x, points[0].y, points[0].x, points[0].y};
    Rt2dOutline_ExtendBounds(sub, box);
    const float o = sub->strokeOffset;
    for (int32_t i = 0; i + 1 < c; ++i) {
        const Rt2dSegment& p = points[i];
        const RwVec3 placed = {p.x - p.normalX * o, p.y - p.normalY * o, Rt2dKit.depth};
        const float s = across(placed.x, box[0], box[2]), t = across(placed.y, box[1], box[3]);
        geometry->shapeTargets[0].positions[base + i] = placed;
        if (geometry->prelit) geometry->prelit[base + i] = boxColour(paint, s, t);
        if (geometry->texCoords[0] && paint->texture)
            geometry->texCoords[0][base + i] = boxUv(paint, s, t);
    }
}

// The sub-outline's c - 3 triangles; slots the clipping left unwritten
// become degenerate triangles so every triangle has the paint's material.
bool writeTriangles(const Rt2dOutline* sub, int32_t c, int32_t* scratch, RpGeomData* geometry,
                    int32_t base, int32_t firstTriangle, RpSurfaceMat* material) {
    int32_t made = 0;
    Rt2dPoly_Triangulate(sub, &made, scratch);
    for (int32_t j = 0; j < c - 3; ++j) {
        const int32_t* t = scratch + 3 * j;
        const bool real = j < made;
        RpGeomData_SetTriangleVertices(
            geometry, firstTriangle + j, uint16_t(base + (real ? t[0] : 0)),
            uint16_t(base + (real ? t[1] : 0)), uint16_t(base + (real ? t[2] : 0)));
        if (!RpGeomData_SetTriangleMaterial(geometry, firstTriangle + j, material)) return false;
    }
    return true;
}

int32_t pointCount(const Rt2dOutline* sub) {
    int32_t c;
    Rt2dOutline_Segments(sub, &c);
    return c;
}

}  // namespace

Rt2dOutline* Rt2dFill_Build(Rt2dOutline* outline, Rt2dPaint* paint, RpGeomData* geometry,
                            int32_t* vertexIndex, int32_t* triangleIndex) {
    int64_t vertices = 0, triangles = 0;
    int32_t largest = 0;
    for (const Rt2dOutline* sub = outline; sub; sub = sub->next) {
        if (!sub->closed) continue;
        const int32_t c = pointCount(sub);
        vertices += c;
        if (c >= 4) triangles += c - 3;
        if (c > largest) largest = c;
    }
    if (*vertexIndex + vertices > geometry->numVertices ||
        *triangleIndex + triangles > geometry->numTriangles)
        return nullptr;
    int32_t* scratch = largest >= 4 ? Rt2dKit_FillScratch(3 * (largest - 3)) : nullptr;
    if (largest >= 4 && !scratch) return nullptr;
    RpSurfaceMat* material = triangles > 0 ? Rt2dPaint_Material(paint) : nullptr;
    if (triangles > 0 && !material) return nullptr;
    for (const Rt2dOutline* sub = outline; sub; sub = sub->next) {
        if (!sub->closed) continue;
        const int32_t c = pointCount(sub);
        if (c > 0) writeVertices(sub, paint, geometry, *vertexIndex);
        if (c >= 4) {
            if (!writeTriangles(sub, c, scratch, geometry, *vertexIndex, *triangleIndex, material))
                return nullptr;
            *triangleIndex += c - 3;
        }
        *vertexIndex += c;
    }
    return outline;
}
