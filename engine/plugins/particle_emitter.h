#pragma once
// Emitters: records laid out by their emitter class, carried by a drawable,
// whose live particles sit in batches laid out by the particle class and are
// drawn through a particle-batch drawable. The stored property block keeps
// 32-bit words where pointers were stored; the native record in front of it
// holds the header and the real pointers, reached through the accessors.

#include <cstdint>

#include "engine/core/colour.h"
#include "engine/core/matrix.h"
#include "engine/core/vector.h"
#include "engine/plugins/particle_system.h"

struct RwTex;

// Emitter flags.
enum : uint32_t {
    rpEMITTERACTIVE = 0x2,
    rpEMITTERUSEBATCH = 0x4,
    rpEMITTEREMIT = 0x8,
    rpEMITTERUPDATEHOOKS = 0x10,
    rpEMITTERUPDATEPARTICLES = 0x20,
    rpEMITTERRENDERHOOKS = 0x40,
    rpEMITTERRENDERPARTICLES = 0x80,
    rpEMITTERSUBEMITTING = 0x100,  // emitting through a parent's particle: the matrix is given
    rpEMITTEROWNSTEXTURE = 0x200,
};

// A block of particle records of one particle class.
struct RpEmitterBatch {
    RpEmitterBatch* next;
    RpParticleClass* particleClass;
    int32_t count;  // live, packed from index 0
    int32_t capacity;
    int32_t firstNew;    // first particle emitted this update, -1 when none
    int32_t dataOffset;  // of particle 0 from the batch start
};
static_assert(sizeof(RpEmitterBatch) <= 32, "particle 0 sits 32 bytes in");

inline constexpr int32_t RP_EMITTER_BATCH_DATA = 32;

inline uint8_t* RpEmitterBatch_Particle(RpEmitterBatch* batch, int32_t i, int32_t recordSize) {
    return reinterpret_cast<uint8_t*>(batch) + batch->dataOffset + i * recordSize;
}

struct RpEmitter {
    RpEmitter* next;  // circular list of the drawable's emitters
    uint32_t flags;
    RpDrawable* owner;
    RpEmitterClass* emitterClass;
    int32_t particleCount;
    int32_t batchSize;
    RpParticleClass* particleClass;
    RpEmitterBatch* freeBatches;  // circular lists held by their last element
    RpEmitterBatch* liveBatches;
    float radius;
    // Pointers of the property block, kept out of its 32-bit slots.
    RwTex* texture;
    const RwXformMatrix* worldMatrix;
    RpDrawable* batch;
    uint8_t** readPtrs;  // the link arrays: one block of arrayCount entries each
    uint8_t** writePtrs;
    int32_t* strides;
    RpEmitter* subChild;  // the emitter its particles make emit
    // the property block (the class's record size) follows
};

// Standard emitter parameters (property 1), as stored.
struct RpStdEmitterProps {
    int32_t seed;
    int32_t maxParticles;
    float time;
    uint32_t unused;
    RwVec3 force;
    RwVec3 emitCentre;
    RwVec3 emitExtent;
    float period;
    float periodVar;
    float lastEmit;
    float nextEmit;
    int32_t emitCount;
    int32_t emitCountVar;
    float speed;
    float speedVar;
    float life;
    float lifeVar;
    RwVec3 direction;
    RwVec3 directionVar;
    float size[2];
    RwColour32 colour;
    float spin;
    float uvRect[4];
    float uvExtra[4];
    uint32_t textureSlot;      // the texture is RpEmitter::texture
    uint32_t worldMatrixSlot;  // the matrix is RpEmitter::worldMatrix
};
static_assert(sizeof(RpStdEmitterProps) == 172, "stored size of property 1");

// Batch link (property 6), as stored.
struct RpEmitterBatchLink {
    uint32_t lockedBits;
    uint32_t options;
    int32_t written;
    int32_t capacity;
    uint32_t updateMask;
    uint32_t emitMask;
    uint32_t batchSlot;  // the drawable is RpEmitter::batch
    uint32_t readSlot;   // the arrays are RpEmitter::readPtrs and the rest
    uint32_t writeSlot;
    uint32_t strideSlot;
    int32_t srcBlend;
    int32_t destBlend;
    int32_t vertexAlpha;
};
static_assert(sizeof(RpEmitterBatchLink) == 52, "stored size of property 6");

// The property block (property 0 at its start).
inline uint8_t* RpEmitter_GetRecord(RpEmitter* emitter) {
    return reinterpret_cast<uint8_t*>(emitter + 1);
}
// The property's data, null when the class lacks it.
void* RpEmitter_GetProp(RpEmitter* emitter, int32_t id);
RpStdEmitterProps* RpEmitter_GetStandard(RpEmitter* emitter);
// Rounded bytes of the property in the emitter's class, 0 when absent.
int32_t RpEmitter_GetPropSize(const RpEmitter* emitter, int32_t id);
// Copies a property both emitters have, up to the smaller size.
void RpEmitter_CopyProp(RpEmitter* source, RpEmitter* copy, int32_t id);
RpEmitterBatchLink* RpEmitter_GetBatchLink(RpEmitter* emitter);
RwTex* RpEmitter_GetTexture(const RpEmitter* emitter);
// Takes a reference; the emitter owns it (flag 0x200) and drops it when destroyed.
void RpEmitter_SetTexture(RpEmitter* emitter, RwTex* texture);
RpDrawable* RpEmitter_GetBatchDrawable(const RpEmitter* emitter);
const RwXformMatrix* RpEmitter_GetWorldMatrix(const RpEmitter* emitter);

RpDrawable* RpEmitter_Create(RpEmitterClass* emitterClass, int32_t createArg);
RpEmitter* RpParticleSys_GetOfDrawable(RpDrawable* drawable);
RpDrawable* RpParticleSys_AddEmitter(RpDrawable* drawable, RpEmitter* emitter);
RpDrawable* RpParticleSys_UpdateDrawable(RpDrawable* drawable, const float* dt);
RpDrawable* RpParticleSys_RenderDrawable(RpDrawable* drawable);

RpEmitter* RpEmitter_SetParticleClass(RpEmitter* emitter, RpParticleClass* particleClass,
                                      int32_t batchSize);
RpEmitter* RpEmitter_FreeBatches(RpEmitter* emitter);
int RpEmitter_DestroyBatch(RpEmitterBatch* batch);
RpEmitter* RpEmitter_Update(RpDrawable* drawable, RpEmitter* emitter, const float* dt);
RpEmitter* RpEmitter_Render(RpDrawable* drawable, RpEmitter* emitter, void* arg);
RpEmitterBatch* RpEmitter_AcquireBatch(RpEmitter* emitter);
RpEmitter* RpEmitter_BuildBatch(RpEmitter* emitter);
void RpEmitter_LockBatch(RpEmitter* emitter);

RpEmitter* RpEmitter_Alloc(RpEmitterClass* emitterClass, int32_t createArg);
RpEmitter* RpEmitter_Init(RpEmitter* emitter, int32_t createArg);
RpEmitter* RpEmitter_Deinit(RpEmitter* emitter);
int RpEmitter_Destroy(RpEmitter* emitter);
RpEmitter* RpEmitter_Clone(RpEmitter* source);

// Offsets of the standard properties in the emitter's current tables
// (-1 when absent), refreshed when a table differs from the cached one.
struct RpParticleSysOffsets {
    const RpPropTable* emitterTable;
    const RpPropTable* particleTable;
    int32_t emitter[9];   // by emitter property id
    int32_t particle[8];  // by particle property id
};
const RpParticleSysOffsets* RpParticleSys_CacheOffsets(RpEmitter* emitter);
