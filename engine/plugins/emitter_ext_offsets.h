#pragma once
// The emitter extension's offset cache: where its properties sit in the
// records of the emitter's current tables, refreshed when a table changes.

#include <cstdint>

#include "engine/plugins/particle_emitter.h"

inline constexpr int32_t RP_EMITTER_EXT_BASE = 0x1000000;

struct RpEmitterExtOffsets {
    const RpPropTable* emitterTable;
    const RpPropTable* particleTable;
    // By id - RP_EMITTER_EXT_BASE: offset (-1 when absent) and rounded size.
    int32_t emitter[9];
    int32_t emitterSize[9];
    int32_t particle[6];
    int32_t particleSize[6];
};

// The extension's module open: an empty cache, and the table hooks of the
// particle system set to the fix-up and to forgetting a destroyed table.
void* RpEmitterExt_Open(void* instance, int32_t offset, int32_t size);

// The particle entries are all absent while the emitter has no particle class.
const RpEmitterExtOffsets& RpEmitterExt_CacheOffsets(const RpEmitter* emitter);

// The emitter's extension property, null when its class lacks it.
template <typename T>
T* RpEmitterExt_Prop(RpEmitter* emitter, int32_t id) {
    const int32_t offset = RpEmitterExt_CacheOffsets(emitter).emitter[id - RP_EMITTER_EXT_BASE];
    return offset < 0 ? nullptr : reinterpret_cast<T*>(RpEmitter_GetRecord(emitter) + offset);
}

inline int32_t RpEmitterExt_PropSize(const RpEmitter* emitter, int32_t id) {
    return RpEmitterExt_CacheOffsets(emitter).emitterSize[id - RP_EMITTER_EXT_BASE];
}

// Offset of the extension property in the emitter's particle records, -1 when absent.
inline int32_t RpEmitterExt_ParticleOffset(const RpEmitter* emitter, int32_t id) {
    return RpEmitterExt_CacheOffsets(emitter).particle[id - RP_EMITTER_EXT_BASE];
}

inline int32_t RpEmitterExt_ParticleSize(const RpEmitter* emitter, int32_t id) {
    return RpEmitterExt_CacheOffsets(emitter).particleSize[id - RP_EMITTER_EXT_BASE];
}
