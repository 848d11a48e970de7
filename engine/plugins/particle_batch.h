#pragma once
// Particle batches: a drawable that holds up to a fixed number of particles
// in plain arrays the caller fills, drawn as camera-facing quads or point
// sprites by the batch's callbacks. The drawable extension points to the
// batch; the batch lives and dies with its drawable.

#include <cstdint>

#include "engine/core/owner_ids.h"

#include "engine/core/colour.h"
#include "engine/core/matrix.h"
#include "engine/core/vector.h"
#include "engine/world/drawable.h"

// Data flags: per-particle attributes, in storage order of their bits.
enum : uint32_t {
    rpBATCHPOSITION = 0x1,
    rpBATCHCOLOUR = 0x2,
    rpBATCHSIZE = 0x4,
    rpBATCHMATRIX = 0x8,
    rpBATCHNORMAL = 0x10,
    rpBATCHROTATE = 0x20,
    rpBATCHCORNERCOLOURS = 0x40,
    rpBATCHUVRECT = 0x80,
    rpBATCHCORNERUVS = 0x100,
    // Batch-wide attributes.
    rpBATCHSHAREDMATRIX = 0x8000,
    rpBATCHSHAREDROTATE = 0x20000,
    rpBATCHSHAREDCORNERCOLOURS = 0x40000,
    rpBATCHSHAREDUVRECT = 0x80000,
    rpBATCHSHAREDCORNERUVS = 0x100000,
    rpBATCHSHAREDOFFSET = 0x1000000,
    // Storage.
    rpBATCHSEPARATE = 0x10000000,
    rpBATCHINTERLEAVED = 0x20000000,
};

// Other bits of changedFlags and the lock flags.
enum : uint32_t {
    rpBATCHCOLOURCHANGED = 0x2000,
    rpBATCHSIZECHANGED = 0x4000,
    rpBATCHCOUNTCHANGED = 0x800000,
    rpBATCHBLENDCHANGED = 0x10000000,
    rpBATCHLOCKWRITE = 0x40000000,
};

// Options.
enum : uint32_t { rpBATCHPOINTSPRITES = 0x1 };

inline constexpr int32_t RP_PARTICLE_ATTRIBUTES = 9;

// One attribute's array: the first element and the bytes between elements.
struct RpParticleArray {
    void* data;
    int32_t stride;
};

struct RpParticleBatchLayout {
    int32_t arrayCount;
    int32_t stride;  // interleaved record size; 0 for separate arrays
    uint32_t dataFlags;
};

// The part of the batch every callback sees.
struct RpParticleBatchData {
    // Position, matrix, normal, size, colour, corner colours, rotation, UV
    // rectangle, corner UVs; null data for an absent attribute.
    RpParticleArray arrays[RP_PARTICLE_ATTRIBUTES];
    RpParticleBatchLayout layout;
    int32_t srcBlend;
    int32_t destBlend;
    int32_t vertexAlpha;
    float offset[2];
    float width;
    float height;
    float angle;
    RwColour32 colour;
    RwColour32 cornerColours[4];
    float uv[8];
    RwXformMatrix matrix;
};

// Indices into RpParticleBatchData::arrays.
enum : int32_t {
    RP_PARTICLE_POSITIONS = 0,
    RP_PARTICLE_MATRICES,
    RP_PARTICLE_NORMALS,
    RP_PARTICLE_SIZES,
    RP_PARTICLE_COLOURS,
    RP_PARTICLE_CORNER_COLOURS,
    RP_PARTICLE_ROTATIONS,
    RP_PARTICLE_UV_RECTS,
    RP_PARTICLE_CORNER_UVS,
};

// Where the instance stage writes one batch's vertices.
struct RpParticleVertices {
    int32_t hasPositions;
    int32_t hasTexCoords;
    int32_t hasColours;
    int32_t hasNormals;
    RpParticleArray positions;
    RpParticleArray texCoords;
    RpParticleArray colours;
    RpParticleArray normals;
    RwVec3 right;
    RwVec3 up;
};

using RpParticleAllocFn = void* (*)(RpParticleBatchData* data, int32_t maxParticles,
                                    uint32_t dataFlags, uint32_t options);
using RpParticleCreateFn = int (*)(RpDrawable* drawable, RpParticleBatchData* data,
                                   int32_t maxParticles, uint32_t dataFlags, uint32_t options);
using RpParticleInstanceFn = int (*)(RpDrawable* drawable, RpParticleBatchData* data,
                                     int32_t activeCount, uint32_t changedFlags);
using RpParticleRenderFn = int (*)(RpDrawable* drawable, RpParticleBatchData* data,
                                   int32_t activeCount);
using RpParticleBeginFn = int (*)(RpParticleVertices* out, RpDrawable* drawable,
                                  RpParticleBatchData* data, int32_t activeCount,
                                  uint32_t changedFlags);
using RpParticlePositionFn = void (*)(RpParticleArray* out, const RwVec3* right, const RwVec3* up,
                                      int32_t count, const RpParticleBatchData* data);
using RpParticleAttributeFn = void (*)(RpParticleArray* out, int32_t count,
                                       const RpParticleBatchData* data);
using RpParticleEndFn = void (*)(RpParticleVertices* vertices);

struct RpParticleBatchCallbacks {
    RpParticleAllocFn allocCb;
    RpParticleCreateFn createCb;
    RpParticleInstanceFn instanceCb;
    RpParticleRenderFn renderCb;
};

struct RpParticleBatch {
    int32_t maxParticles;
    int32_t activeCount;  // written in place by callers; drawn from index 0
    void* buffer;         // the built-in storage block; null when allocCb supplied it
    RpDrawableRenderFn prevRender;
    RpParticleAllocFn allocCb;
    RpParticleCreateFn createCb;
    RpParticleInstanceFn instanceCb;
    RpParticleRenderFn renderCb;
    RpParticleBeginFn beginCb;
    RpParticlePositionFn positionCb;
    RpParticleAttributeFn uvCb;
    RpParticleAttributeFn colourCb;
    RpParticleAttributeFn normalCb;
    RpParticleEndFn endCb;
    uint32_t lockedFlags;
    uint32_t changedFlags;
    uint32_t options;
    RpParticleBatchData data;
};

// Registers the engine-instance and drawable blocks; 1, or 0 when refused.
int RpParticleBatch_Attach();

// Creates with the default callbacks.
RpDrawable* RpParticleBatch_Create(int32_t maxParticles, uint32_t dataFlags, uint32_t options);
// Normalises the flags (a position when there is no matrix, one of each
// per-particle and batch-wide twin, separate storage unless asked). Null when maxParticles is
// negative, a size overflows 32 bits, memory runs out or createCb does not answer 1; nothing is
// left behind then.
RpDrawable* RpParticleBatch_CreateWithCallbacks(int32_t maxParticles, uint32_t dataFlags,
                                                uint32_t options,
                                                const RpParticleBatchCallbacks* callbacks);

// Null when the drawable carries no batch.
RpParticleBatch* RpParticleBatch_Get(RpDrawable* drawable);
// The batch that owns the callbacks' data block.
RpParticleBatch* RpParticleBatch_OfData(RpParticleBatchData* data);
int RpParticleBatch_IsOnDrawable(RpDrawable* drawable);
RpParticleBatchLayout* RpParticleBatch_GetLayout(RpDrawable* drawable);

// dataFlag is one attribute bit. 0 with {null, 0} when the batch lacks it.
int RpParticleBatch_Lock(RpDrawable* drawable, RpParticleArray* out, uint32_t dataFlag,
                         uint32_t lockFlags);
void RpParticleBatch_Unlock(RpDrawable* drawable);

// The render callback of every batch drawable.
RpDrawable* RpParticleBatch_Render(RpDrawable* drawable);
// The drawable extension's destructor.
void* RpParticleBatch_ExtDestroy(void* drawable, int32_t offset, int32_t size);
