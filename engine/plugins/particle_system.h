#pragma once
// The particle system's data-driven classes: property tables (id, size and
// offset of each property of a record) and the emitter and particle classes
// that lay their records out by a table and act on them through callback
// sets. Identical tables and classes are shared and reference counted.

#include <cstdint>

#include "engine/world/drawable.h"

struct RwByteStream;
struct RpEmitter;
struct RpEmitterBatch;

inline constexpr uint32_t RP_PARTICLE_SYS_OWNER = 0x130;
inline constexpr uint32_t RP_CHUNK_PARTICLE_SYS = 0x25;
// Bytes of property 0, the record header, in each kind of table.
inline constexpr int32_t RP_EMITTER_HEADER_BYTES = 40;
inline constexpr int32_t RP_PARTICLE_HEADER_BYTES = 16;

using RpEmitterCallback = RpEmitter* (*)(RpDrawable* drawable, RpEmitter* emitter, void* arg);
using RpEmitterCloneCallback = RpEmitter* (*)(RpDrawable* sourceDrawable, RpEmitter* source,
                                              RpEmitter* copy);
using RpParticleCallback = RpEmitterBatch* (*)(RpEmitter* emitter, RpEmitterBatch* batch,
                                               void* arg);

struct RpEmitterCallbacks {
    RpEmitterCallback emit;
    RpEmitterCallback updateBegin;
    RpEmitterCallback updateEnd;
    RpEmitterCallback renderBegin;
    RpEmitterCallback renderEnd;
    RpEmitterCallback create;
    RpEmitterCallback destroy;
    RpEmitterCallback streamRead;
    RpEmitterCallback streamWrite;
    RpEmitterCallback streamSize;
    RpEmitterCloneCallback clone;
};

struct RpParticleCallbacks {
    RpParticleCallback update;
    RpParticleCallback render;
    RpParticleCallback acquire;
    RpParticleCallback release;
    RpParticleCallback unused[3];
};

struct RpPropTable {
    void* raw;  // the block the record and its arrays share
    RpPropTable* next;
    int32_t id;
    int32_t refCount;
    int32_t count;
    // count + 1 entries each; offsets[count] is the record size.
    int32_t* ids;
    int32_t* offsets;
    int32_t* sizes;  // raw sizes rounded up to 4
    int32_t* rawSizes;
};

struct RpEmitterClass {
    RpEmitterClass* next;
    int32_t id;
    int32_t refCount;
    int32_t recordSize;
    RpPropTable* table;
    int32_t setCount;
    RpEmitterCallbacks* sets;
};

struct RpParticleClass {
    RpParticleClass* next;
    int32_t id;
    int32_t refCount;
    int32_t recordSize;
    RpPropTable* table;
    int32_t setCount;
    RpParticleCallbacks* sets;
};

using RpEmitterClassHook = RpEmitterClass* (*)(RpEmitterClass* emitterClass);
using RpParticleClassHook = RpParticleClass* (*)(RpParticleClass* particleClass);
// A table-read hook is given the read's reference on the table and answers
// the table to keep with that reference (null fails the read, the reference
// dropped); the stored id is set on its answer. A table-destroyed hook's
// answer is ignored; it also runs for the tables freed at close.
using RpPropTableHook = RpPropTable* (*)(RpPropTable* table);

// Standard emitter property ids.
enum : int32_t {
    rpEMITTERHEADER = 0,
    rpEMITTERSTANDARD = 1,
    rpEMITTERCOLOUR = 2,
    rpEMITTERUVRECT = 3,
    rpEMITTERROTATION = 4,
    rpEMITTERSIZE = 5,
    rpEMITTERBATCHLINK = 6,
    rpEMITTERMATRIX = 8,
};

// Standard particle property ids.
enum : int32_t {
    rpPARTICLEHEADER = 0,
    rpPARTICLEPOSITION = 1,
    rpPARTICLECOLOUR = 2,
    rpPARTICLEUVRECT = 3,
    rpPARTICLEROTATION = 4,
    rpPARTICLESIZE = 5,
    rpPARTICLEVELOCITY = 6,
    rpPARTICLEMATRIX = 7,
};

int RpParticleSys_Attach();
void* RpParticleSys_Close(void* instance, int32_t offset, int32_t size);

int RpParticleSys_SetEmitterClassHook(RpEmitterClassHook hook);
int RpParticleSys_SetParticleClassHook(RpParticleClassHook hook);
int RpParticleSys_SetTableReadHook(RpPropTableHook hook);
int RpParticleSys_SetTableDestroyHook(RpPropTableHook hook);

RpPropTable* RpPropTable_Obtain(int32_t count, const int32_t* ids, const int32_t* sizes);
int RpPropTable_Release(RpPropTable* table);
void RpPropTable_GetArrays(const RpPropTable* table, int32_t* count, const int32_t** ids,
                           const int32_t** offsets, const int32_t** sizes);
// The index of the id, -1 when absent; found (may be null) says which.
int32_t RpPropTable_IndexOf(const RpPropTable* table, int32_t id, int* found);
RpPropTable* RpPropTable_FindById(int32_t id);
RwByteStream* RpPropTable_StreamWrite(const RpPropTable* table, RwByteStream* stream);
// Null when the chunk is missing, cut short or describes an unusable table.
// The table-read hook may answer another table in its place (see Refit).
RpPropTable* RpPropTable_StreamRead(RwByteStream* stream);
// For a table-read hook: the table with the same ids and these raw sizes,
// checked as a stored table is. A shared table is never resized in place.
// The caller's reference on the given table is dropped; null on failure.
RpPropTable* RpPropTable_Refit(RpPropTable* table, const int32_t* rawSizes);
int32_t RpPropTable_StreamSize(const RpPropTable* table);

// Byte offset of the property in records of the table, -1 when absent.
int32_t RpEmitterClass_GetPropOffset(const RpPropTable* table, int32_t id);

RpEmitterClass* RpEmitterClass_Create();
RpParticleClass* RpParticleClass_Create();
int RpEmitterClass_Release(RpEmitterClass* emitterClass);
int RpParticleClass_Release(RpParticleClass* particleClass);
RpEmitterClass* RpEmitterClass_SetCallbacks(RpEmitterClass* emitterClass, int32_t count,
                                            const RpEmitterCallbacks* sets);
RpParticleClass* RpParticleClass_SetCallbacks(RpParticleClass* particleClass, int32_t count,
                                              const RpParticleCallbacks* sets);
RpEmitterClass* RpEmitterClass_SetPropTable(RpEmitterClass* emitterClass, RpPropTable* table);
RpParticleClass* RpParticleClass_SetPropTable(RpParticleClass* particleClass, RpPropTable* table);
RpEmitterClass* RpEmitterClass_FindById(int32_t id);
RpParticleClass* RpParticleClass_FindById(int32_t id);
RpEmitterClass* RpEmitterClass_FindByTable(const RpPropTable* table);
RpParticleClass* RpParticleClass_FindByTable(const RpPropTable* table);

// The class made from the standard properties the flags select (a counted reference).
RpEmitterClass* RpEmitterClass_GetStandard(uint32_t flags);
RpParticleClass* RpParticleClass_GetStandard(uint32_t flags);
RpEmitterClass* RpEmitterClass_StandardCallbacks(RpEmitterClass* emitterClass);
RpParticleClass* RpParticleClass_StandardCallbacks(RpParticleClass* particleClass);

RwByteStream* RpEmitterClass_StreamWrite(const RpEmitterClass* emitterClass, RwByteStream* stream);
RwByteStream* RpEmitterClass_StreamWrite(const RpParticleClass* particleClass,
                                         RwByteStream* stream);
RpEmitterClass* RpEmitterClass_StreamRead(RwByteStream* stream);
RpParticleClass* RpParticleClass_StreamRead(RwByteStream* stream);
int32_t RpEmitterClass_StreamSize();
