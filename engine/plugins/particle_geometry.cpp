// Device state of the particle plug-in, creation of a batch's geometry and
// the shared quad index buffer.
#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/system_handler.h"
#include "engine/plugins/particle_render.h"
#include "engine/plugins/particle_writers.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "engine/world/material_list.h"

using namespace d3d9;

namespace {

constexpr uint32_t kGeomPositions = 0x02;
constexpr uint32_t kSpriteFlags = rpBATCHPOSITION | rpBATCHCOLOUR | rpBATCHNORMAL |
                                  rpBATCHSHAREDUVRECT | rpBATCHSHAREDOFFSET | rpBATCHSEPARATE |
                                  rpBATCHINTERLEAVED;

// Until the engine opens, and again once it closes.
constexpr RpParticleShared kClosed = {1.0f, 0, nullptr, 0, nullptr, nullptr, 0, 0, nullptr, 0};
// Shared by all particle batches; the index buffer in it only grows until RpParticleBatch_Close
// releases it.
RpParticleShared gShared = kClosed;

const RpParticleBatchCallbacks kDefaults = {nullptr, RpParticleBatch_CreateGeometry,
                                            RpParticleBatch_Instance, RpParticleBatch_Draw};

// Prelit colours are asked for when colours come per particle, per corner or as shared corner
// colours; a single shared colour needs none, as it can go through the material.
uint32_t geometryFlags(uint32_t dataFlags) {
    uint32_t flags = kGeomPositions;
    if (dataFlags & rpBATCHNORMAL) flags |= RP_GEOM_NORMALS | RP_GEOM_LIGHT | RP_GEOM_MODULATE;
    if (dataFlags & (rpBATCHCOLOUR | rpBATCHCORNERCOLOURS | rpBATCHSHAREDCORNERCOLOURS))
        flags |= RP_GEOM_PRELIT;
    return flags;
}

// Sprites need the option, a device point size above 1 and no attribute outside the allowed set. A
// batch with per-particle rotation is therefore drawn as quads, and per-particle sizes pass only
// if the device takes a point size per vertex. The closed state has a maximum of 1, so it always
// gives quads.
bool drawnAsSprites(uint32_t dataFlags, uint32_t options) {
    if (!(options & rpBATCHPOINTSPRITES) || !(gShared.maxPointSize > 1.0f)) return false;
    const uint32_t allowed = kSpriteFlags | (gShared.pointSizePerVertex ? rpBATCHSIZE : 0u);
    return (dataFlags & ~allowed) == 0;
}

// Gives the drawable a geometry with one material at index 0, where the emitter code later looks
// for it. The local references to both are dropped at the end; if the material could not be
// listed, the geometry goes with them and the drawable is left unchanged.
bool giveGeometry(RpDrawable* drawable, uint32_t flags) {
    RpGeomData* geometry = RpGeomData_CreateForRadius(1.0f);
    if (!geometry) return false;
    geometry->format = flags;
    RpSurfaceMat* material = RpSurfaceMat_Create();
    const bool listed = material && RpSurfaceMatList_Append(&geometry->matList, material) >= 0;
    if (material) {
        material->ambient = 0.3f;
        material->specular = 1.0f;
        material->diffuse = 1.0f;
        RpSurfaceMat_Destroy(material);
    }
    if (listed) RpDrawable_SetGeometry(drawable, geometry, 0);
    RpGeomData_Destroy(geometry);
    return listed;
}

// The pattern (4i, 4i+1, 4i+2, 4i, 4i+2, 4i+3) for every quad; the old
// buffer goes only once the new one is filled, so a failure keeps it.
bool growIndices(uint32_t indexCount) {
    // The pattern does not depend on the batch, so a buffer made for 100 quads, 600 indices, also
    // serves one of 50.
    if (gShared.indices && gShared.indexCapacity >= indexCount) return true;
    IDirect3DIndexBuffer9* buffer = nullptr;
    if (!RwDxDevice_CreateIndexBuffer(indexCount, &buffer)) return false;
    void* locked = nullptr;
    // Each index takes two bytes, hence indexCount * 2. Quad 2 gets 8, 9, 10, 8, 10, 11.
    if (FAILED(buffer->Lock(0, indexCount * 2, &locked, 0))) {
        RwDxDevice_ReleaseObject(buffer);
        return false;
    }
    auto* index = static_cast<uint16_t*>(locked);
    for (uint32_t quad = 0; quad < indexCount / 6; ++quad, index += 6) {
        const auto first = uint16_t(quad * 4);
        const uint16_t pattern[6] = {first, uint16_t(first + 1), uint16_t(first + 2),
                                     first, uint16_t(first + 2), uint16_t(first + 3)};
        for (int k = 0; k < 6; ++k) index[k] = pattern[k];
    }
    buffer->Unlock();
    if (gShared.indices) RwDxDevice_ReleaseObject(gShared.indices);
    gShared.indices = buffer;
    gShared.indexCapacity = indexCount;
    return true;
}

}  // namespace

const RpParticleShared* RpParticleBatch_GetShared() { return &gShared; }
RpParticleShared* RpParticle_Shared() { return &gShared; }

const RpParticleBatchCallbacks* RpParticleBatch_DefaultCallbacks() { return &kDefaults; }

void* RpParticleBatch_Open(void* instance, int32_t, int32_t) {
    const D3DCAPS9* caps = RwDxDevice_GetCaps();
    // Without device caps the maximum stays 1, which rules out point sprites.
    gShared.maxPointSize = caps ? caps->MaxPointSize : 1.0f;
    gShared.pointSizePerVertex = caps && (caps->FVFCaps & D3DFVFCAPS_PSIZE) ? 1 : 0;
    return instance;
}

void* RpParticleBatch_Close(void* instance, int32_t, int32_t) {
    // Must come before the reset, which clears the only pointer to the buffer. Capacity returns to
    // zero too, so the next quad batch builds a new one.
    if (gShared.indices) RwDxDevice_ReleaseObject(gShared.indices);
    gShared = kClosed;
    return instance;
}

// Settles once, at creation, whether the batch is drawn as sprites or quads, and picks the begin
// callback and vertex writers to match. Returns 0 on failure; when the index buffer is what
// failed, the drawable already has its geometry.
int RpParticleBatch_CreateGeometry(RpDrawable* drawable, RpParticleBatchData* data,
                                   int32_t maxParticles, uint32_t dataFlags, uint32_t options) {
    RpParticleBatch* batch = RpParticleBatch_OfData(data);
    const bool sprites = drawnAsSprites(dataFlags, options);
    uint32_t flags = geometryFlags(dataFlags);
    // Only quads store texture coordinates, one pair per corner; a point sprite is a single vertex
    // and the device generates them.
    if (!sprites) flags |= RP_GEOM_TEXCOORDS1;
    if (!giveGeometry(drawable, flags)) return 0;
    // A quad batch never draws without indices for all its quads.
    if (!sprites && maxParticles > 0 && !growIndices(uint32_t(maxParticles) * 6)) return 0;
    data->colour = {0, 0, 0, 255};
    RpParticleBatch_SelectWriters(drawable);
    if (sprites) {
        batch->beginCb = RpParticleBatch_BeginSprites;
        // Runs after the general selection, so whatever it sets for sprites stands.
        RpParticleBatch_SelectSpriteWriters(batch);
    } else {
        batch->beginCb = RpParticleBatch_BeginQuads;
    }
    batch->endCb = RpParticleBatch_EndVertices;
    return 1;
}
