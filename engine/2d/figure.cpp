/*
 * Turns outline and paint pairs from a stream into triangle geometry, draws it for figure nodes,
 * and tests points against hotspot outlines. Reading a definition also builds its geometry:
 * outlines are flattened, vertices and triangles counted, then each element is filled or stroked
 * into one geometry of that size. Nodes share a definition but keep their own base colours,
 * because each visible render writes tinted colours into the shared materials just before drawing.
 * Rendering a hotspot draws nothing and only refreshes the inverse matrix that the point test
 * uses.
 */
#include "engine/2d/figure.h"

#include "engine/2d/kit.h"
#include "engine/2d/node.h"
#include "engine/2d/outline.h"
#include "engine/2d/paint.h"
#include "engine/2d/poly.h"
#include "engine/2d/stroke.h"
#include "engine/core/chunk.h"
#include "engine/core/float_convert.h"
#include "engine/core/kernel.h"
#include "engine/core/little_endian.h"
#include "engine/core/stream.h"
#include "engine/core/xform.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"

namespace {

constexpr uint32_t kDefHint = RW_HINT_OBJECT | 0x1A4;
constexpr uint32_t kColourHint = RW_HINT_OBJECT | 0x190;
constexpr uint32_t kPresent = 0x4;
// An element's presence word.
constexpr uint64_t kLeastElementBytes = 4;

int32_t points(const Rt2dOutline* sub) {
    int32_t c;
    Rt2dOutline_Segments(sub, &c);
    return c;
}

bool chainFlat(const Rt2dOutline* chain) {
    for (const Rt2dOutline* sub = chain; sub; sub = sub->next)
        if (!sub->flat) return false;
    return true;
}

// The chain as flat sub-outlines: itself when already flat, else a new
// chain the caller destroys.
Rt2dOutline* flattened(Rt2dOutline* chain) {
    if (chainFlat(chain)) return chain;
    Rt2dOutline* flat = Rt2dOutline_Create();
    if (!flat) return nullptr;
    for (const Rt2dOutline* sub = chain; sub; sub = sub->next)
        if (!Rt2dOutline_Flatten(flat, sub)) {
            Rt2dOutline_Destroy(flat);
            return nullptr;
        }
    return flat;
}

// These sums size the geometry, so they must cover what the builders write. A closed square has
// five points, the last one closing it: filled, it takes 5 vertices and 5 - 3 = 2 triangles. Four
// points stroked take 8 vertices and 6 triangles. Open sub-outlines are not filled and count
// nothing there.
void countElement(const Rt2dFigureElement& e, const Rt2dOutline* flat, int64_t* vertices,
                  int64_t* triangles) {
    for (const Rt2dOutline* sub = flat; sub; sub = sub->next) {
        const int64_t c = points(sub);
        if (e.flags & RT2D_ELEMENT_FILL) {
            if (!sub->closed) continue;
            *vertices += c;
            *triangles += c > 3 ? c - 3 : 0;
        } else {
            *vertices += 2 * c;
            *triangles += c > 0 ? 2 * c - 2 : 0;
        }
    }
}

bool readElement(Rt2dFigureElement* e, RwByteStream* stream) {
    uint32_t presence;
    if (!RwByteStream_ReadU32(stream, &presence, 1)) return false;
    // An absent element is this word alone; its outline and paint stay null from the zeroed array.
    if (!(presence & kPresent)) return true;
    if (!RwByteStream_ReadU32(stream, &e->flags, 1)) return false;
    if (!RwByteStream_FindChunk(stream, RT2D_CHUNK_OUTLINE, nullptr, nullptr)) return false;
    if (!(e->outline = Rt2dOutline_Create())) return false;
    if (!Rt2dOutline_Read(e->outline, stream) || !Rt2dOutline_ToFixed(e->outline)) return false;
    if (!RwByteStream_FindChunk(stream, RT2D_CHUNK_PAINT, nullptr, nullptr)) return false;
    if (!(e->paint = Rt2dPaint_Create())) return false;
    return Rt2dPaint_Read(e->paint, stream) != nullptr;
}

void destroyDef(Rt2dFigureDef* def) {
    for (int32_t i = 0; i < def->elementCount; ++i) {
        Rt2dFigureElement& e = def->elements[i];
        if (e.outline) Rt2dOutline_Destroy(e.outline);
        if (e.paint) Rt2dPaint_Release(e.paint);
    }
    RwKernel_Free(def->elements);
    if (def->geometry) RpGeomData_Destroy(def->geometry);
    RwKernel_Free(def);
}

int32_t materialCount(const Rt2dFigureDef* def) {
    return def->geometry ? def->geometry->matList.count : 0;
}

uint8_t channel(float c, float m, float o) { return RwFloat_ToInt<uint8_t>(c * m + o); }

}  // namespace

Rt2dFigureDef* Rt2dFigureDef_Read(RwByteStream* stream) {
    uint32_t head[2];
    if (!RwByteStream_ReadU32(stream, head, 2)) return nullptr;
    const uint32_t count = head[1];
    // The count comes from the stream, so it is held against the least its elements would occupy
    // before it sizes an allocation. The product is 64 bits wide and cannot wrap.
    if (!RwByteStream_CanDeliver(stream, uint64_t{count} * kLeastElementBytes)) return nullptr;
    auto* def = static_cast<Rt2dFigureDef*>(RwKernel_Calloc(1, sizeof(Rt2dFigureDef), kDefHint));
    if (!def) return nullptr;
    def->refCount = 1;
    if (count > 0) {
        def->elements = static_cast<Rt2dFigureElement*>(
            RwKernel_Calloc(count, sizeof(Rt2dFigureElement), kDefHint));
        if (!def->elements) {
            destroyDef(def);
            return nullptr;
        }
    }
    for (uint32_t i = 0; i < count; ++i) {
        // Counted before it is read, so that destroyDef also frees what an element made before it
        // failed.
        ++def->elementCount;
        if (!readElement(&def->elements[i], stream)) {
            destroyDef(def);
            return nullptr;
        }
    }
    if (!Rt2dFigureDef_Build(def)) {
        destroyDef(def);
        return nullptr;
    }
    return def;
}

RpGeomData* Rt2dFigureDef_Build(Rt2dFigureDef* def) {
    const int32_t n = def->elementCount;
    Rt2dOutline** flat = nullptr;
    if (n > 0) {
        flat =
            static_cast<Rt2dOutline**>(RwKernel_Calloc(size_t(n), sizeof(Rt2dOutline*), kDefHint));
        if (!flat) return nullptr;
    }
    int64_t vertices = 0, triangles = 0;
    bool ok = true;
    for (int32_t i = 0; ok && i < n; ++i) {
        const Rt2dFigureElement& e = def->elements[i];
        if (!e.outline) continue;
        ok = (flat[i] = flattened(e.outline)) != nullptr;
        if (ok) countElement(e, flat[i], &vertices, &triangles);
    }
    RpGeomData* geometry = nullptr;
    // The sums are 64 bits wide so that they can be checked against these limits before they are
    // narrowed.
    if (ok && vertices <= RP_GEOM_MAX_VERTICES && triangles <= INT32_MAX)
        geometry = RpGeomData_Create(int32_t(vertices), int32_t(triangles), RT2D_FIGURE_FORMAT);
    int32_t vertex = 0, triangle = 0;
    for (int32_t i = 0; geometry && i < n; ++i) {
        const Rt2dFigureElement& e = def->elements[i];
        if (!e.outline) continue;
        const bool built = (e.flags & RT2D_ELEMENT_FILL)
                               ? Rt2dFill_Build(flat[i], e.paint, geometry, &vertex, &triangle)
                               : Rt2dStroke_Build(flat[i], e.paint, geometry, &vertex, &triangle);
        if (!built) {
            RpGeomData_Destroy(geometry);
            geometry = nullptr;
        }
    }
    if (geometry) {
        RpShapeTarget* target = &geometry->shapeTargets[0];
        RpShapeTarget_CalcBoundingSphere(target, &target->sphere);
        if (!RpGeomData_BuildMeshSet(geometry)) {
            RpGeomData_Destroy(geometry);
            geometry = nullptr;
        }
    }
    // An outline that was already flat is the element's own and must survive; only the chains made
    // by flattened are destroyed.
    for (int32_t i = 0; i < n; ++i)
        if (flat[i] && flat[i] != def->elements[i].outline) Rt2dOutline_Destroy(flat[i]);
    RwKernel_Free(flat);
    def->geometry = geometry;
    return geometry;
}

// Rt2dFigureDef_Read starts the count at 1 and each figure node adds one: with two nodes it is 3,
// and the third release destroys the definition.
int Rt2dFigureDef_Release(Rt2dFigureDef* def) {
    if (--def->refCount > 0) return 0;
    destroyDef(def);
    return 1;
}

Rt2dNode* Rt2dFigure_Read(Rt2dNode* node, RwByteStream* stream, const Rt2dShapeTable* shapes) {
    uint32_t index;
    if (!RwByteStream_ReadU32(stream, &index, 1)) return nullptr;
    if (!shapes || index >= uint32_t(shapes->count)) return nullptr;
    Rt2dFigureData& figure = node->figure;
    Rt2dFigureDef* def = shapes->shapes[index];
    // Taken together with the pointer, so Rt2dFigure_Destroy can release it even if a later step
    // here fails.
    ++def->refCount;
    figure.def = def;
    const int32_t materials = materialCount(def);
    if (materials > 0) {
        figure.colours = static_cast<RwColour32*>(
            RwKernel_Malloc(size_t(materials) * sizeof(RwColour32), kColourHint));
        if (!figure.colours) return nullptr;
        // Rendering overwrites the shared material colours, so this copy has to be made before a
        // figure of the same definition is drawn, or it would pick up that figure's tint.
        for (int32_t i = 0; i < materials; ++i)
            figure.colours[i] = def->geometry->matList.materials[i]->colour;
    }
    RwXform* frame = RwXform_Create();
    if (!frame) return nullptr;
    figure.drawable = RpDrawable_Create();
    if (!figure.drawable) {
        // Nothing else holds the frame yet. Once attached, Rt2dFigure_Destroy finds it through the
        // drawable.
        RwXform_Destroy(frame);
        return nullptr;
    }
    RpDrawable_SetXform(figure.drawable, frame);
    RpDrawable_SetGeometry(figure.drawable, def->geometry, 0);
    node->flags |= RT2D_NODE_KIND_BIT;
    return node;
}

Rt2dNode* Rt2dFigure_Render(Rt2dNode* node, const RwColourF* pm, const RwColourF* po) {
    if (!(node->flags & RT2D_NODE_VISIBLE)) return node;
    const RwColourF& nm = node->multiplier;
    const RwColourF& no = node->offset;
    const RwColourF m = {nm.red * pm->red, nm.green * pm->green, nm.blue * pm->blue,
                         nm.alpha * pm->alpha};
    // The node's colour is applied first and the parent's to that result: pm * (nm * c + no) + po
    // * 255. Node offsets are thus on the byte scale, parent offsets on a scale where 1 is 255.
    // With c = 200, nm = 0.5, no = 0, pm = 1 and po = 0.1 a channel comes to 100 + 25.5 = 125.5
    // before conversion.
    const RwColourF o = {
        no.red * pm->red + po->red * 255.0f, no.green * pm->green + po->green * 255.0f,
        no.blue * pm->blue + po->blue * 255.0f, no.alpha * pm->alpha + po->alpha * 255.0f};
    Rt2dFigureData& figure = node->figure;
    const int32_t materials = materialCount(figure.def);
    for (int32_t i = 0; i < materials; ++i) {
        const RwColour32& c = figure.colours[i];
        // Written on each render, since another node of the definition may have left its tint
        // here. Starting from the node's own copy keeps tints from piling up.
        figure.def->geometry->matList.materials[i]->colour =
            RwColour32{channel(c.red, m.red, o.red), channel(c.green, m.green, o.green),
                       channel(c.blue, m.blue, o.blue), channel(c.alpha, m.alpha, o.alpha)};
    }
    node->flags &= ~RT2D_NODE_COLOUR_SET;
    Rt2dNode_PushLevel(node);
    const RwXformMatrix* view = Rt2dKit_GetViewMatrix();
    RpDrawable* drawable = figure.drawable;
    if (view && drawable->geometry) {
        // The frame lives on between renders, so the view replaces its matrix instead of being
        // combined with the last one.
        RwXform_Transform(drawable->object.xform, view, RW_COMBINE_REPLACE);
        drawable->render(drawable);
    }
    Rt2dKit_PopMatrix();
    return node;
}

void Rt2dFigure_Destroy(Rt2dNode* node) {
    Rt2dFigureData& figure = node->figure;
    if (figure.def) Rt2dFigureDef_Release(figure.def);
    if (figure.drawable) {
        RwXform* frame = figure.drawable->object.xform;
        RpDrawable_Destroy(figure.drawable);
        if (frame) RwXform_Destroy(frame);
    }
    RwKernel_Free(figure.colours);
    figure = Rt2dFigureData{};
}

Rt2dNode* Rt2dHotspot_Read(Rt2dNode* node, RwByteStream* stream) {
    node->flags &= ~RT2D_NODE_KIND_BIT;
    node->hotspot.inverse = RwXformMatrix_Identity();
    if (!(node->hotspot.outline = Rt2dOutline_Create())) return nullptr;
    if (!RwByteStream_FindChunk(stream, RT2D_CHUNK_OUTLINE, nullptr, nullptr)) return nullptr;
    return Rt2dOutline_Read(node->hotspot.outline, stream) ? node : nullptr;
}

void Rt2dHotspot_UpdateInverse(Rt2dNode* node) {
    Rt2dHotspotData& hotspot = node->hotspot;
    // With a zero determinant the old inverse stays stored, and the singular mark keeps
    // Rt2dHotspot_Contains from using it.
    hotspot.singular = RwXformMatrix_Determinant(&node->combined) == 0.0f ? 1 : 0;
    if (!hotspot.singular) RwXformMatrix_Invert(&hotspot.inverse, &node->combined);
}

Rt2dNode* Rt2dHotspot_Render(Rt2dNode* node) {
    if (!(node->flags & RT2D_NODE_VISIBLE)) return node;
    // The inverse is recomputed only when the push returns nonzero; the pop is needed either way
    // to balance it.
    if (Rt2dNode_PushLevel(node)) Rt2dHotspot_UpdateInverse(node);
    Rt2dKit_PopMatrix();
    return node;
}

// The point is carried back into the outline's own space: with a combined matrix that only moves
// by (100, 50), the point (110, 55) is tested as (10, 5). The answer is as of the last stored
// inverse, so a node moved since then is still tested at its old place. Hidden nodes contain
// nothing.
int Rt2dHotspot_Contains(const Rt2dNode* node, float x, float y) {
    if (!(node->flags & RT2D_NODE_VISIBLE) || node->hotspot.singular || !node->hotspot.outline)
        return 0;
    const RwVec3 point = {x, y, 0.0f};
    RwVec3 local;
    RwVec3_TransformPoint(&local, &point, &node->hotspot.inverse);
    return Rt2dPoly_Contains(local.x, local.y, node->hotspot.outline);
}

void Rt2dHotspot_Destroy(Rt2dNode* node) {
    if (node->hotspot.outline) Rt2dOutline_Destroy(node->hotspot.outline);
    node->hotspot = Rt2dHotspotData{};
}
