#pragma once
// The particle system's plug-in globals, shared by its modules.

#include <cstdint>

#include "engine/plugins/particle_system.h"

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
};

RpParticleSysState& RpParticleSys_State();

// Scratch buffer i with room for at least size bytes; null when it cannot grow.
uint8_t* RpParticleSys_Scratch(int32_t i, uint32_t size);
// Drops the table from the offset cache before it is freed.
void RpParticleSys_ForgetTable(const RpPropTable* table);
// Smallest size the callbacks need for a known property, 0 for any other id.
int32_t RpParticleSys_MinPropSize(bool emitterTable, int32_t id);
