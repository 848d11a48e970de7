// The extension's side of property tables: the fix-up of tables stored by
// older emitter data, the sizes its callbacks need, and its offset cache.

#include "engine/plugins/emitter_ext.h"
#include "engine/plugins/emitter_ext_offsets.h"
#include "engine/plugins/particle_system_state.h"

namespace {

// Sizes of the headers the callbacks write: sub-emission, the four key
// lists, point list, disc, sphere; for particles the sub-emission state and
// the key indices.
constexpr int32_t kEmitterMin[9] = {0, 20, 20, 28, 28, 20, 24, 20, 12};
constexpr int32_t kParticleMin[6] = {0, 8, 4, 4, 4, 4};

// Nothing cached: every property absent.
constexpr RpEmitterExtOffsets kBlank = {
    nullptr, nullptr, {-1, -1, -1, -1, -1, -1, -1, -1, -1}, {}, {-1, -1, -1, -1, -1, -1}, {}};
RpEmitterExtOffsets gCache = kBlank;

int32_t slotOf(int32_t id, int32_t slots) {
    const int64_t slot = int64_t(id) - RP_EMITTER_EXT_BASE;
    return slot >= 0 && slot < slots ? int32_t(slot) : -1;
}

int32_t minSize(bool emitterTable, int32_t id) {
    const int32_t slot = slotOf(id, emitterTable ? 9 : 6);
    if (slot < 0) return 0;
    return emitterTable ? kEmitterMin[slot] : kParticleMin[slot];
}

// Bytes older emitter data stored short (emitter tables) or long (particle
// tables) for the key lists.
int32_t oldSizeChange(bool emitterTable, int32_t id) {
    switch (id) {
        case rpEMITTEREXTCOLOURKEYS:
        case rpEMITTEREXTSIZEKEYS:
            return emitterTable ? 12 : -12;
        case rpEMITTEREXTUVKEYS:
            return emitterTable ? 20 : -20;
        case rpEMITTEREXTFLIPBOOK:
            return emitterTable ? 20 : -12;
        default:
            return 0;
    }
}

template <int N>
void fillOffsets(const RpPropTable* table, int32_t (&offsets)[N], int32_t (&sizes)[N]) {
    for (int32_t slot = 0; slot < N; ++slot) {
        const int32_t index =
            table ? RpPropTable_IndexOf(table, RP_EMITTER_EXT_BASE + slot, nullptr) : -1;
        offsets[slot] = index < 0 ? -1 : table->offsets[index];
        sizes[slot] = index < 0 ? 0 : table->sizes[index];
    }
}

RpPropTable* forgetTable(RpPropTable* table) {
    if (gCache.emitterTable == table) gCache.emitterTable = nullptr;
    if (gCache.particleTable == table) gCache.particleTable = nullptr;
    return table;
}

}  // namespace

void* RpEmitterExt_Open(void* instance, int32_t, int32_t) {
    gCache = kBlank;
    RpParticleSys_SetTableReadHook(RpEmitterExt_FixTable);
    RpParticleSys_SetTableDestroyHook(forgetTable);
    return instance;
}

RpPropTable* RpEmitterExt_FixTable(RpPropTable* table) {
    const bool emitterTable = table->sizes[0] != RP_PARTICLE_HEADER_BYTES;
    const bool old = RpParticleSys_State().streamVersion < 3 && (emitterTable || table->count > 1);
    auto* sizes = reinterpret_cast<int32_t*>(RpParticleSys_Scratch(1, 4 * uint32_t(table->count)));
    bool changed = false;
    for (int32_t i = 0; sizes && i < table->count; ++i) {
        const int32_t change = old ? oldSizeChange(emitterTable, table->ids[i]) : 0;
        sizes[i] = table->rawSizes[i] + change;
        changed = changed || change != 0;
        // Smaller than the header its callbacks write, the record would be overrun.
        if (RpParticleSys_RoundUp4(sizes[i]) < minSize(emitterTable, table->ids[i]))
            sizes = nullptr;
    }
    if (!sizes) {
        RpPropTable_Release(table);
        return nullptr;
    }
    return changed ? RpPropTable_Refit(table, sizes) : table;
}

const RpEmitterExtOffsets& RpEmitterExt_CacheOffsets(const RpEmitter* emitter) {
    const RpPropTable* emitterTable = emitter->emitterClass->table;
    if (gCache.emitterTable != emitterTable) {
        gCache.emitterTable = emitterTable;
        fillOffsets(emitterTable, gCache.emitter, gCache.emitterSize);
    }
    const RpPropTable* particleTable =
        emitter->particleClass ? emitter->particleClass->table : nullptr;
    if (gCache.particleTable != particleTable) {
        gCache.particleTable = particleTable;
        fillOffsets(particleTable, gCache.particle, gCache.particleSize);
    }
    return gCache;
}
