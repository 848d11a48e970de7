#pragma once
// The default callbacks of particle batches: the geometry and writer choice
// at creation, the instance stage that writes one quad (four vertices) or
// one point sprite per active particle into a dynamic vertex buffer, and the
// draw. The plug-in's device state (point-size caps, the shared quad index
// buffer, the last reservation) lives here.

#include <cstdint>

#include "engine/plugins/particle_batch.h"
#include "platform/d3d9/d3d9.h"

struct RpParticleShared {
    float maxPointSize;          // 1.0 until the engine opens
    int32_t pointSizePerVertex;  // the device takes a point size per vertex
    d3d9::IDirect3DIndexBuffer9* indices;
    uint32_t indexCapacity;  // in indices; 0 when there is no buffer
    d3d9::IDirect3DVertexBuffer9* vertexBuffer;
    void* vertexData;
    uint32_t baseVertex;
    int32_t spriteMode;  // the batch instanced last is drawn as sprites
    // The batch whose vertices were written last, and how many particles;
    // the draw takes nothing else.
    const RpParticleBatchData* filled;
    int32_t filledCount;
};

// Read-only for callers.
const RpParticleShared* RpParticleBatch_GetShared();

const RpParticleBatchCallbacks* RpParticleBatch_DefaultCallbacks();

// Engine-instance open and close.
void* RpParticleBatch_Open(void* instance, int32_t offset, int32_t size);
void* RpParticleBatch_Close(void* instance, int32_t offset, int32_t size);

int RpParticleBatch_CreateGeometry(RpDrawable* drawable, RpParticleBatchData* data,
                                   int32_t maxParticles, uint32_t dataFlags, uint32_t options);
void RpParticleBatch_SelectWriters(RpDrawable* drawable);
int RpParticleBatch_Instance(RpDrawable* drawable, RpParticleBatchData* data, int32_t activeCount,
                             uint32_t changedFlags);
int RpParticleBatch_Draw(RpDrawable* drawable, RpParticleBatchData* data, int32_t activeCount);

int RpParticleBatch_BeginQuads(RpParticleVertices* out, RpDrawable* drawable,
                               RpParticleBatchData* data, int32_t activeCount,
                               uint32_t changedFlags);
int RpParticleBatch_BeginSprites(RpParticleVertices* out, RpDrawable* drawable,
                                 RpParticleBatchData* data, int32_t activeCount,
                                 uint32_t changedFlags);
void RpParticleBatch_EndVertices(RpParticleVertices* vertices);

// Device colour 0xAARRGGBB of a colour.
inline uint32_t RpParticle_DeviceColour(RwColour32 c) {
    return uint32_t(c.alpha) << 24 | uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue;
}

// Vertex format and stride of a batch's vertices from its geometry flags;
// pointSize adds the per-vertex point size of sprites.
uint32_t RpParticle_VertexFormat(uint32_t geometryFlags, bool pointSize, uint32_t* stride);

// The shared state, for the draw and the instance stage.
RpParticleShared* RpParticle_Shared();
