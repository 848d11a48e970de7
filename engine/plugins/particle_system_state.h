#pragma once
// The particle system's plug-in globals, shared by its modules.

#include <cstdint>

#include "engine/plugins/particle_emitter.h"

struct RpParticleSysState {
    RpPropTable* tables;  // circular lists, each held by its head
    RpEmitterClass* emitterClasses;
    RpParticleClass* particleClasses;
    RpEmitterClassHook emitterClassHook;
    RpParticleClassHook particleClassHook;
    RpPropTableHook tableReadHook;
    RpPropTableHook tableDestroyHook;
    uint8_t* scratch[2];
    uint32_t scratchSize[2];
    // Format version of the emitter data being read; 0 outside a read.
    uint32_t streamVersion;
    RpParticleSysOffsets offsets;
};

RpParticleSysState& RpParticleSys_State();

// Scratch buffer i with room for at least size bytes; null when it cannot grow.
uint8_t* RpParticleSys_Scratch(int32_t i, uint32_t size);
// Drops the table from the offset cache before it is freed.
void RpParticleSys_ForgetTable(const RpPropTable* table);
// A property's size as the tables hold it: whole 4-byte words.
inline int32_t RpParticleSys_RoundUp4(int32_t size) { return int32_t((uint32_t(size) + 3u) & ~3u); }
// Smallest size the standard callbacks need for their property, 0 for any other id.
int32_t RpParticleSys_MinPropSize(bool emitterTable, int32_t id);

// The drawable's last emitter.
RpEmitter*& RpParticleSys_Slot(RpDrawable* drawable);
// Appends to a circular list held by its last element.
void RpParticleSys_AppendBatch(RpEmitterBatch** last, RpEmitterBatch* batch);
// Runs the entry of every set of the emitter's class in order; null at the
// first callback that does not answer its object.
RpEmitter* RpEmitter_CallEach(RpEmitter* emitter, RpEmitterCallback RpEmitterCallbacks::*entry,
                              RpDrawable* drawable, const void* arg);
// The same for the batch's particle class; false at the first failure.
bool RpEmitter_CallParticles(RpEmitter* emitter, RpEmitterBatch* batch,
                             RpParticleCallback RpParticleCallbacks::*entry, const void* arg);
// Gives the drawable extension its stream callbacks; 1, or 0 when refused.
int RpParticleSys_SetStreamCallbacks();
