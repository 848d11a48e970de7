#pragma once
// The emitter extension: classes read from scene files get the standard
// callbacks plus groups chosen by bits of their class id: emission from a
// point list, a disc or a sphere, sub-emission, key ramps and flip-books.

#include <cstdint>

#include "engine/plugins/particle_emitter.h"

inline constexpr uint32_t RP_EMITTER_EXT_OWNER = 0x132;

// Extension property ids (emitter tables).
enum : int32_t {
    rpEMITTEREXTSUBEMIT = 0x1000001,
    rpEMITTEREXTCOLOURKEYS = 0x1000002,
    rpEMITTEREXTUVKEYS = 0x1000003,
    rpEMITTEREXTFLIPBOOK = 0x1000004,
    rpEMITTEREXTSIZEKEYS = 0x1000005,
    rpEMITTEREXTPOINTLIST = 0x1000006,
    rpEMITTEREXTDISC = 0x1000007,
    rpEMITTEREXTSPHERE = 0x1000008,
};

// Class-id bits selecting the key ramps.
inline constexpr uint32_t RP_EMITTER_EXT_KEY_BITS = 0x200 | 0x400 | 0x1000;
inline constexpr uint32_t RP_EMITTER_EXT_FLIP_BIT = 0x800;
inline constexpr uint32_t RP_EMITTER_EXT_SUB_BIT = 0x100;

// Emitter types in bits 16-23 of a class id.
enum : uint32_t {
    rpEMITTEREXTTYPEPOINTLIST = 1,
    rpEMITTEREXTTYPEDISC = 2,
    rpEMITTEREXTTYPESPHERE = 3,
};

// Point list, as stored: the points and then the normals follow the header.
struct RpEmitterExtPointList {
    int32_t count;
    int32_t next;
    int32_t useNormals;
    int32_t random;
    uint32_t pointsSlot;   // the points are RpEmitterExt_Points
    uint32_t normalsSlot;  // the normals are RpEmitterExt_Normals
};
static_assert(sizeof(RpEmitterExtPointList) == 24, "stored header of the point list");

inline RwVec3* RpEmitterExt_Points(RpEmitterExtPointList* list) {
    return reinterpret_cast<RwVec3*>(list + 1);
}
inline RwVec3* RpEmitterExt_Normals(RpEmitterExtPointList* list) {
    return RpEmitterExt_Points(list) + list->count;
}

struct RpEmitterExtDisc {
    float radius;
    float radiusVar;
    float height;
    int32_t cone;
    float coneAngle;
};

struct RpEmitterExtSphere {
    float radius;
    float radiusVar;
    int32_t radial;
};

int RpEmitterExt_Attach();
RpEmitterClass* RpEmitterExt_EmitterClassHook(RpEmitterClass* emitterClass);
RpParticleClass* RpEmitterExt_ParticleClassHook(RpParticleClass* particleClass);
// Table-read hook: tables of emitter data older than version 3 get the key
// lists' sizes of today (a refitted table, never the shared one resized);
// a table whose extension properties are too small for their headers is refused.
RpPropTable* RpEmitterExt_FixTable(RpPropTable* table);

// Group callbacks.
RpEmitter* RpEmitterExt_PointListEmit(RpDrawable* drawable, RpEmitter* emitter, void* dt);
RpEmitter* RpEmitterExt_PointListCreate(RpDrawable* drawable, RpEmitter* emitter, void* arg);
RpEmitter* RpEmitterExt_PointListStreamRead(RpDrawable* drawable, RpEmitter* emitter, void* s);
RpEmitter* RpEmitterExt_PointListStreamWrite(RpDrawable* drawable, RpEmitter* emitter, void* s);
RpEmitter* RpEmitterExt_PointListStreamSize(RpDrawable* drawable, RpEmitter* emitter, void* n);
RpEmitter* RpEmitterExt_PointListClone(RpDrawable* drawable, RpEmitter* source, RpEmitter* copy);
RpEmitter* RpEmitterExt_DiscEmit(RpDrawable* drawable, RpEmitter* emitter, void* dt);
RpEmitter* RpEmitterExt_SphereEmit(RpDrawable* drawable, RpEmitter* emitter, void* dt);
RpEmitter* RpEmitterExt_ShapeStreamRead(RpDrawable* drawable, RpEmitter* emitter, void* s);
RpEmitter* RpEmitterExt_ShapeStreamWrite(RpDrawable* drawable, RpEmitter* emitter, void* s);
RpEmitter* RpEmitterExt_ShapeStreamSize(RpDrawable* drawable, RpEmitter* emitter, void* n);
RpEmitter* RpEmitterExt_ShapeClone(RpDrawable* drawable, RpEmitter* source, RpEmitter* copy);
RpEmitter* RpEmitterExt_KeysCreate(RpDrawable* drawable, RpEmitter* emitter, void* arg);
RpEmitter* RpEmitterExt_KeysEmit(RpDrawable* drawable, RpEmitter* emitter, void* dt);
RpEmitter* RpEmitterExt_KeysStreamRead(RpDrawable* drawable, RpEmitter* emitter, void* s);
RpEmitter* RpEmitterExt_KeysStreamWrite(RpDrawable* drawable, RpEmitter* emitter, void* s);
RpEmitter* RpEmitterExt_KeysStreamSize(RpDrawable* drawable, RpEmitter* emitter, void* n);
RpEmitter* RpEmitterExt_KeysClone(RpDrawable* drawable, RpEmitter* source, RpEmitter* copy);
RpEmitterBatch* RpEmitterExt_KeysUpdate(RpEmitter* emitter, RpEmitterBatch* batch, void* dt);
RpEmitter* RpEmitterExt_FlipCreate(RpDrawable* drawable, RpEmitter* emitter, void* arg);
RpEmitter* RpEmitterExt_FlipEmit(RpDrawable* drawable, RpEmitter* emitter, void* dt);
RpEmitter* RpEmitterExt_FlipStreamRead(RpDrawable* drawable, RpEmitter* emitter, void* s);
RpEmitter* RpEmitterExt_FlipStreamWrite(RpDrawable* drawable, RpEmitter* emitter, void* s);
RpEmitter* RpEmitterExt_FlipStreamSize(RpDrawable* drawable, RpEmitter* emitter, void* n);
RpEmitter* RpEmitterExt_FlipClone(RpDrawable* drawable, RpEmitter* source, RpEmitter* copy);
RpEmitterBatch* RpEmitterExt_FlipUpdate(RpEmitter* emitter, RpEmitterBatch* batch, void* dt);
RpEmitter* RpEmitterExt_SubEmit(RpDrawable* drawable, RpEmitter* emitter, void* dt);
RpEmitter* RpEmitterExt_SubStreamRead(RpDrawable* drawable, RpEmitter* emitter, void* s);
RpEmitter* RpEmitterExt_SubStreamWrite(RpDrawable* drawable, RpEmitter* emitter, void* s);
RpEmitter* RpEmitterExt_SubStreamSize(RpDrawable* drawable, RpEmitter* emitter, void* n);
RpEmitter* RpEmitterExt_SubClone(RpDrawable* drawable, RpEmitter* source, RpEmitter* copy);
RpEmitterBatch* RpEmitterExt_SubUpdate(RpEmitter* emitter, RpEmitterBatch* batch, void* dt);
