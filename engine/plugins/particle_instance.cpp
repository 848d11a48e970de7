// The instance stage: reserve dynamic vertex space for the active
// particles, run the writers into it and release it. Every draw rewrites
// every vertex, so changedFlags is not consulted.
#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/kernel.h"
#include "engine/core/xform.h"
#include "engine/d3d9/vertex_buffers.h"
#include "engine/plugins/particle_render.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "engine/world/material_list.h"

using namespace d3d9;

namespace {

// The axes quads are spanned by; false without a camera frame to face.
bool quadAxes(const RpParticleBatchData* data, RwVec3* right, RwVec3* up) {
    // A shared matrix settles the axes by itself: they are taken as stored, no camera is needed
    // and the shared angle is not applied.
    const uint32_t flags = data->layout.dataFlags;
    if (flags & rpBATCHSHAREDMATRIX) {
        *right = data->matrix.right;
        *up = data->matrix.up;
        return true;
    }
    RwCamera* camera = RwEngine->currentCamera;
    if (!camera || !camera->object.xform) return false;
    const RwXformMatrix* view = RwXform_GetWorldMatrix(camera->object.xform);
    *right = RwVec3_Scale(view->right, -1.0f);
    *up = view->up;
    // The angle turns both axes within the camera's plane. At a quarter turn c is 0 and s is 1, so
    // right becomes minus the old up, and up becomes the old right.
    if (flags & rpBATCHSHAREDROTATE) {
        const float c = std::cos(data->angle), s = std::sin(data->angle);
        // Both results need both old axes, so copies are taken before right is overwritten.
        const RwVec3 r = *right, u = *up;
        *right = RwVec3_Sub(RwVec3_Scale(r, c), RwVec3_Scale(u, s));
        *up = RwVec3_Add(RwVec3_Scale(u, c), RwVec3_Scale(r, s));
    }
    return true;
}

// Reserves the vertices and points the destination pairs into them.
bool reserve(RpParticleVertices* out, uint32_t geometryFlags, bool pointSize, uint32_t vertices) {
    uint32_t stride = 0;
    // The stride must come from the same flags and pointSize that decide the offsets below, or the
    // writers would step out of line with the vertices.
    RpParticle_VertexFormat(geometryFlags, pointSize, &stride);
    RpParticleShared* shared = RpParticle_Shared();
    void* data = nullptr;
    if (!RwDxBuffers_LockDynamic(stride, vertices, &shared->vertexBuffer, &data,
                                 &shared->baseVertex))
        return false;
    // A non-null vertexData marks the buffer as locked; RpParticleBatch_EndVertices relies on it
    // to know whether there is something to unlock.
    shared->vertexData = data;
    auto* base = static_cast<uint8_t*>(data);
    const auto s = int32_t(stride);
    // Offsets follow the component order of RpParticle_VertexFormat. With normals, colours and
    // texture coordinates but no point size they are 12, 24 and 28 in a stride of 36.
    uint32_t at = 12;
    out->positions = {base, s};
    if (out->hasNormals) {
        out->normals = {base + at, s};
        at += 12;
    }
    // The point size gets no destination pair here; its four bytes are stepped over so that the
    // colours start behind it.
    if (pointSize) at += 4;
    if (out->hasColours) {
        out->colours = {base + at, s};
        at += 4;
    }
    if (out->hasTexCoords) out->texCoords = {base + at, s};
    return true;
}

// Must run before reserve, which reads these marks to decide which pairs to fill.
void presence(RpParticleVertices* out, uint32_t geometryFlags) {
    out->hasPositions = 1;
    out->hasTexCoords = (geometryFlags & RP_GEOM_TEXCOORDS1) != 0;
    out->hasColours = (geometryFlags & RP_GEOM_PRELIT) != 0;
    out->hasNormals = (geometryFlags & RP_GEOM_NORMALS) != 0;
}

}  // namespace

// Adds up flags and bytes in the order Direct3D lays the components out: position, normal, point
// size, diffuse, texture coordinates. Sprites with a point size and colours take 12 + 4 + 4 = 20
// bytes.
uint32_t RpParticle_VertexFormat(uint32_t geometryFlags, bool pointSize, uint32_t* stride) {
    uint32_t fvf = D3DFVF_XYZ, bytes = 12;
    if (geometryFlags & RP_GEOM_NORMALS) {
        fvf |= D3DFVF_NORMAL;
        bytes += 12;
    }
    if (pointSize) {
        fvf |= D3DFVF_PSIZE;
        bytes += 4;
    }
    if (geometryFlags & RP_GEOM_PRELIT) {
        fvf |= D3DFVF_DIFFUSE;
        bytes += 4;
    }
    if (geometryFlags & RP_GEOM_TEXCOORDS1) {
        fvf |= D3DFVF_TEX1;
        bytes += 8;
    }
    *stride = bytes;
    return fvf;
}

int RpParticleBatch_BeginQuads(RpParticleVertices* out, RpDrawable* drawable,
                               RpParticleBatchData* data, int32_t activeCount, uint32_t) {
    RpGeomData* geometry = drawable->geometry;
    const bool textured = geometry->matList.count > 0 &&
                          RpSurfaceMatList_Get(&geometry->matList, 0)->texture != nullptr;
    if (textured)
        geometry->format |= RP_GEOM_TEXCOORDS1;
    else
        geometry->format &= ~uint32_t(RP_GEOM_TEXCOORDS1);
    // Failing here comes before any reservation, so the end callback finds nothing to unlock.
    if (!quadAxes(data, &out->right, &out->up)) return 0;
    presence(out, geometry->format);
    RpParticle_Shared()->spriteMode = 0;
    return reserve(out, geometry->format, false, uint32_t(activeCount) * 4);
}

int RpParticleBatch_BeginSprites(RpParticleVertices* out, RpDrawable* drawable,
                                 RpParticleBatchData* data, int32_t activeCount, uint32_t) {
    RpGeomData* geometry = drawable->geometry;
    // Without this bit no texture coordinate pair is set up, and the instance stage skips the uv
    // writer.
    geometry->format &= ~uint32_t(RP_GEOM_TEXCOORDS1);
    presence(out, geometry->format);
    RpParticle_Shared()->spriteMode = 1;
    const bool pointSize = (data->layout.dataFlags & rpBATCHSIZE) != 0;
    return reserve(out, geometry->format, pointSize, uint32_t(activeCount));
}

void RpParticleBatch_EndVertices(RpParticleVertices*) {
    RpParticleShared* shared = RpParticle_Shared();
    if (!shared->vertexData) return;
    RwDxBuffers_Unlock(shared->vertexBuffer);
    shared->vertexData = nullptr;
}

int RpParticleBatch_Instance(RpDrawable* drawable, RpParticleBatchData* data, int32_t activeCount,
                             uint32_t changedFlags) {
    RpParticleBatch* batch = RpParticleBatch_OfData(data);
    RpParticleShared* shared = RpParticle_Shared();
    // Cleared first, so that a failed begin leaves the draw with no batch to take.
    shared->filled = nullptr;
    RpParticleVertices out{};
    if (!batch->beginCb || !batch->beginCb(&out, drawable, data, activeCount, changedFlags)) {
        // The end callback runs after a failed begin too, so it must cope with a buffer that was
        // never locked. The failure is not reported: the result is still 1.
        if (batch->endCb) batch->endCb(&out);
        return 1;
    }
    if (batch->positionCb && out.positions.data)
        batch->positionCb(&out.positions, &out.right, &out.up, activeCount, data);
    // A pair stays null when the vertex format lacks the attribute, so each writer needs both its
    // callback and its destination.
    if (batch->uvCb && out.texCoords.data) batch->uvCb(&out.texCoords, activeCount, data);
    if (batch->colourCb && out.colours.data) batch->colourCb(&out.colours, activeCount, data);
    if (batch->normalCb && out.normals.data) batch->normalCb(&out.normals, activeCount, data);
    if (batch->endCb) batch->endCb(&out);
    // Recorded only after the end callback has had its chance to release the buffer.
    shared->filled = data;
    shared->filledCount = activeCount;
    return 1;
}
