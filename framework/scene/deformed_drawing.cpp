// Deformed triangles and their edges recorded into the immediate 3D layers.

#include "framework/scene/deformed_drawing.h"

#include "engine/core/im3d.h"
#include "engine/core/image/texture.h"
#include "engine/core/render_state.h"
#include "engine/core/xform.h"
#include "engine/plugins/bone_skin.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "framework/scene/deformed_vertices.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/immediate_layer.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/material_state.h"

namespace {

// Opaque white in Argb's packing, used when a geometry has neither prelit colours nor a material.
constexpr uint32_t kNoMaterialColour = 0xFFFFFFFF;

// Alpha goes in the top byte and blue in the lowest: alpha 255, red 16, green 32, blue 48 give
// 0xFF102030. The channels are widened to unsigned first, because shifting a promoted int by 24
// could reach its sign bit.
uint32_t Argb(const RwColour32& colour) {
    return uint32_t(colour.alpha) << 24 | uint32_t(colour.red) << 16 | uint32_t(colour.green) << 8 |
           colour.blue;
}

// The type is checked before the downcast. A missing layer and one of another type both give null,
// and the callers then draw nothing.
ImmediateLayer3D* Layer3D(int32_t index) {
    Layer* layer = LayerManager::GetLayer(index);
    return layer && layer->type == LAYER_TYPE_IMMEDIATE_3D ? static_cast<ImmediateLayer3D*>(layer)
                                                           : nullptr;
}

RpSurfaceMat* FirstMaterial(const RpGeomData* geometry) {
    return geometry->matList.count > 0 ? RpSurfaceMatList_Get(&geometry->matList, 0) : nullptr;
}

// Null means no transform is handed to the layer: either the vertices are in world space already,
// where the atomic's matrix would move them a second time, or the atomic has no frame.
const RwXformMatrix* DrawMatrix(RpDrawable* atomic, const DeformedVertices& deformed) {
    return deformed.inAtomicSpace && atomic->object.xform
               ? RwXform_GetWorldMatrix(atomic->object.xform)
               : nullptr;
}

void RecordTexture(ImmediateLayer3D* layer, const RpSurfaceMat* material) {
    const RwTex* texture = material->texture;
    if (!texture) {
        // Only the raster is cleared; the filter and address states recorded earlier stay as they
        // are.
        layer->SetState(RW_STATE_TEXTURE_RASTER, 0);
        return;
    }
    // One word holds the filter in its low byte and the two address modes in the next two nibbles:
    // 0x1102 gives filter 2, U mode 1 and V mode 1.
    const uint32_t word = texture->filterAddressing;
    layer->SetState(RW_STATE_TEXTURE_RASTER, reinterpret_cast<intptr_t>(texture->surface));
    layer->SetState(RW_STATE_TEXTURE_FILTER, word & 0xFF);
    layer->SetState(RW_STATE_TEXTURE_ADDRESS_U, (word >> 8) & 0xF);
    layer->SetState(RW_STATE_TEXTURE_ADDRESS_V, (word >> 12) & 0xF);
}

void FillTriangles(ImmediateLayer3D* layer, RpDrawable* atomic, const RpGeomData* geometry,
                   const RpSurfaceMat* material) {
    DeformedVertices deformed;
    // A failed take has released what it held, so this return owes no release. From here on the
    // release at the end must be reached.
    if (!DeformedVertices_Take(&deformed, atomic, geometry, true)) return;
    const RwXformMatrix* matrix = DrawMatrix(atomic, deformed);
    const RwVec2* uv = geometry->texCoords[0];
    const int32_t flags =
        int32_t(RW_IM3D_POSITIONS | RW_IM3D_COLOURS | (uv ? RW_IM3D_TEXTURED : 0u));
    const uint32_t materialColour = Argb(material->colour);
    for (int32_t t = 0; t < geometry->numTriangles; ++t) {
        // Each triangle is allocated by itself, so when the layer runs out the triangles before it
        // remain and the loop ends, still passing the release.
        RwInstantVertex* out = layer->AllocVertices(RW_PRIM_TRIANGLE_LIST, 3, flags, matrix);
        if (!out) break;
        for (int32_t k = 0; k < 3; ++k) {
            const uint16_t v = geometry->triangles[t].vertex[k];
            // Prelit colours win over the material's colour, and missing normals or texture
            // coordinates become zeros.
            out[k] = RwInstantVertex{deformed.positions[v],
                                     deformed.normals ? deformed.normals[v] : RwVec3{},
                                     geometry->prelit ? Argb(geometry->prelit[v]) : materialColour,
                                     uv ? uv[v].x : 0.0f, uv ? uv[v].y : 0.0f};
        }
    }
    DeformedVertices_Release(&deformed);
}

RpDrawable* DrawTriangles(RpDrawable* atomic, void* data) {
    auto* layer = static_cast<ImmediateLayer3D*>(data);
    const RpGeomData* geometry = atomic->geometry;
    if (!geometry || !RpBoneSkin_GetOfGeom(geometry)) return atomic;
    RpSurfaceMat* material = FirstMaterial(geometry);
    if (!material) return atomic;
    // The states are recorded ahead of the vertices they are meant for. Only the first material is
    // used, so a geometry with several is drawn wholly in that one.
    RecordTexture(layer, material);
    RecordMaterialStyle(layer, material, atomic);
    // FillTriangles makes one allocation per triangle, so up to this many batches may follow.
    layer->ReserveBatches(geometry->numTriangles);
    if (geometry->numShapeTargets < 2) FillTriangles(layer, atomic, geometry, material);
    return atomic;
}

// One colour serves the whole wireframe: the first prelit vertex, else the first material, else
// white.
uint32_t WireColour(const RpGeomData* geometry) {
    if (geometry->prelit) return Argb(geometry->prelit[0]);
    const RpSurfaceMat* material = FirstMaterial(geometry);
    return material ? Argb(material->colour) : kNoMaterialColour;
}

RpDrawable* DrawWireframe(RpDrawable* atomic, void* data) {
    auto* layer = static_cast<ImmediateLayer3D*>(data);
    const RpGeomData* own = atomic->geometry;
    if (!own || own->numTriangles <= 0) return atomic;
    // The second geometry replaces the atomic's own for positions and triangles, but the colour
    // below still comes from the own one, which must have triangles itself to get this far.
    const RpGeomData* second = FwGeometryData_Of(own)->secondGeometry;
    const RpGeomData* drawn = second ? second : own;
    DeformedVertices deformed;
    // The count is tested first, so an empty geometry leaves before anything is taken that would
    // need a release.
    if (drawn->numTriangles <= 0 || !DeformedVertices_Take(&deformed, atomic, drawn, false))
        return atomic;
    // Three edges of two ends each: 10 triangles need 60 vertices. An edge shared by two triangles
    // is drawn twice.
    RwInstantVertex* out = layer->AllocVertices(RW_PRIM_LINE_LIST, 6 * drawn->numTriangles, 0,
                                                DrawMatrix(atomic, deformed));
    const uint32_t colour = WireColour(own);
    // Testing the pointer in the loop condition lets a failed allocation fall through to the
    // release.
    for (int32_t t = 0; out && t < drawn->numTriangles; ++t) {
        const uint16_t* v = drawn->triangles[t].vertex;
        // Indices 4, 7, 9 become the segments 4-7, 7-9 and 9-4.
        const uint16_t ends[6] = {v[0], v[1], v[1], v[2], v[2], v[0]};
        for (int32_t k = 0; k < 6; ++k)
            *out++ = RwInstantVertex{deformed.positions[ends[k]], {}, colour, 0.0f, 0.0f};
    }
    DeformedVertices_Release(&deformed);
    return atomic;
}

}  // namespace

void DrawClumpDeformedTriangles(RpClump* clump) {
    if (ImmediateLayer3D* layer = Layer3D(LAYER_3DX))
        RpClump_ForAllDrawables(clump, DrawTriangles, layer);
}

void DrawClumpDeformedWireframe(RpClump* clump) {
    if (ImmediateLayer3D* layer = Layer3D(LAYER_3D))
        RpClump_ForAllDrawables(clump, DrawWireframe, layer);
}
