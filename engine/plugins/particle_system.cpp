/*
 * Connects the particle plug-in to the engine and holds its shared state: class and table lists,
 * hooks and two scratch buffers. Attaching registers a module extension and a pointer-sized slot
 * in every drawable, then installs the default hooks; opening allocates the buffers, and closing
 * frees them with the lists. The drawable's slot points at the last emitter of a circular list,
 * and its construct, copy and destroy callbacks tie the emitters' lifetime to the drawable's.
 */
#include <cstring>

#include "engine/core/kernel.h"
#include "engine/plugins/particle_emitter.h"
#include "engine/plugins/particle_system.h"
#include "engine/plugins/particle_system_state.h"

namespace {

constexpr uint32_t kScratchHint = RW_HINT_RESIZABLE | RW_HINT_GLOBAL | RP_PARTICLE_SYS_OWNER;
constexpr uint32_t kScratchStart = 128;

RpParticleSysState gState;
// Stays negative until RpParticleSys_Attach succeeds in registering the slot;
// RpParticleSys_GetOfDrawable relies on that to answer null.
int32_t gEmitterSlot = -1;

RpEmitter*& emitterSlotAt(void* drawable, int32_t offset) {
    return *reinterpret_cast<RpEmitter**>(static_cast<char*>(drawable) + offset);
}

void* constructEmitterSlot(void* drawable, int32_t offset, int32_t) {
    emitterSlotAt(drawable, offset) = nullptr;
    return drawable;
}

void* destroySlot(void* drawable, int32_t offset, int32_t) {
    RpEmitter*& last = emitterSlotAt(drawable, offset);
    if (!last) return drawable;
    // The first emitter follows the last. Cutting the ring here gives the walk a null to stop at:
    // for A, B, C the slot holds C, and they are destroyed as A, B, C.
    RpEmitter* emitter = last->next;
    last->next = nullptr;
    last = nullptr;
    while (emitter) {
        // Read before the destroy call, after which the emitter may no longer be touched.
        RpEmitter* next = emitter->next;
        RpEmitter_Destroy(emitter);
        emitter = next;
    }
    return drawable;
}

// Clones every emitter onto the copy in list order; a failed clone is left out.
void* copyEmitterSlot(void* copy, const void* source, int32_t offset, int32_t) {
    RpEmitter* last = emitterSlotAt(const_cast<void*>(source), offset);
    if (!last) return copy;
    RpEmitter* emitter = last;
    // The test comes last so that a ring of one, whose next is itself, is still cloned once.
    do {
        emitter = emitter->next;
        if (RpEmitter* clone = RpEmitter_Clone(emitter))
            RpParticleSys_AddEmitter(static_cast<RpDrawable*>(copy), clone);
    } while (emitter != last);
    return copy;
}

// Frees every record of a circular list, whatever its count.
template <typename Record, typename Free>
void freeAll(Record*& head, Free freeOne) {
    if (!head) return;
    Record* record = head->next;
    head->next = nullptr;
    head = nullptr;
    while (record) {
        Record* next = record->next;
        freeOne(record);
        record = next;
    }
}

// Bytes the standard callbacks write into each known property.
constexpr int32_t kEmitterSizes[9] = {RP_EMITTER_HEADER_BYTES, 172, 64, 64, 16, 32, 52, 0, 116};
constexpr int32_t kParticleSizes[8] = {RP_PARTICLE_HEADER_BYTES, 12, 32, 32, 8, 32, 12, 64};

// The scratch buffers live from open to close, so an engine that never opens
// keeps nothing.
void* openModule(void* instance, int32_t, int32_t) {
    for (int i = 0; i < 2; ++i) {
        gState.scratch[i] = static_cast<uint8_t*>(RwKernel_Malloc(kScratchStart, kScratchHint));
        if (!gState.scratch[i]) return nullptr;
        gState.scratchSize[i] = kScratchStart;
    }
    return instance;
}

}  // namespace

RpParticleSysState& RpParticleSys_State() { return gState; }

// Unlike RpParticleSys_GetOfDrawable this does not check the offset, so it may be called only
// after a successful attach. The reference lets the caller replace the list's last emitter.
RpEmitter*& RpParticleSys_Slot(RpDrawable* drawable) {
    return emitterSlotAt(drawable, gEmitterSlot);
}

// Scene code asks this of every drawable, also on an engine without the plug-in.
RpEmitter* RpParticleSys_GetOfDrawable(RpDrawable* drawable) {
    return gEmitterSlot >= 0 ? emitterSlotAt(drawable, gEmitterSlot) : nullptr;
}

int RpParticleSys_Attach() {
    const int32_t instance =
        RwKernel_RegisterExtension(0, RP_PARTICLE_SYS_OWNER, openModule, RpParticleSys_Close);
    gEmitterSlot = RpDrawable_RegisterExtension(int32_t(sizeof(RpEmitter*)), RP_PARTICLE_SYS_OWNER,
                                                constructEmitterSlot, destroySlot, copyEmitterSlot);
    if (instance < 0 || gEmitterSlot < 0 || !RpParticleSys_SetStreamCallbacks()) return 0;
    // Clears the whole state, including scratch pointers and hooks, so attaching has to come
    // before the module opens and before custom hooks are set.
    gState = RpParticleSysState{};
    gState.emitterClassHook = RpEmitterClass_StandardCallbacks;
    gState.particleClassHook = RpParticleClass_StandardCallbacks;
    return 1;
}

void* RpParticleSys_Close(void* instance, int32_t, int32_t) {
    const auto freeClass = [](auto* record) {
        RwKernel_Free(record->sets);
        RwKernel_Free(record);
    };
    freeAll(gState.particleClasses, freeClass);
    freeAll(gState.emitterClasses, freeClass);
    freeAll(gState.tables, [](RpPropTable* table) {
        // The hook runs first, while the table's memory is still valid.
        if (gState.tableDestroyHook) gState.tableDestroyHook(table);
        RwKernel_Free(table->raw);
    });
    for (int i = 0; i < 2; ++i) {
        RwKernel_Free(gState.scratch[i]);
        gState.scratch[i] = nullptr;
        gState.scratchSize[i] = 0;
    }
    RpParticleSys_ForgetTable(nullptr);
    return instance;
}

// Buffers only grow, and to exactly the size asked: at 128 bytes a request for 200 reallocates,
// and a later one for 150 returns the same buffer. Growing may move the block, so pointers from
// earlier calls with the same index must not be kept. On failure the old buffer and size stay in
// force. The index must be 0 or 1.
uint8_t* RpParticleSys_Scratch(int32_t i, uint32_t size) {
    if (size <= gState.scratchSize[i]) return gState.scratch[i];
    auto* grown = static_cast<uint8_t*>(RwKernel_Realloc(gState.scratch[i], size, kScratchHint));
    if (!grown) return nullptr;
    gState.scratch[i] = grown;
    gState.scratchSize[i] = size;
    return grown;
}

// Zero means no minimum is known, as for ids outside the tables: id 8 gives 116 for an emitter but
// 0 for a particle.
int32_t RpParticleSys_MinPropSize(bool emitterTable, int32_t id) {
    if (id < 0) return 0;
    if (emitterTable) return id < 9 ? kEmitterSizes[id] : 0;
    return id < 8 ? kParticleSizes[id] : 0;
}

// Replaces the standard callbacks installed by attaching; one hook is held at a time, so a new one
// displaces the last.
int RpParticleSys_SetEmitterClassHook(RpEmitterClassHook hook) {
    gState.emitterClassHook = hook;
    return 1;
}

int RpParticleSys_SetParticleClassHook(RpParticleClassHook hook) {
    gState.particleClassHook = hook;
    return 1;
}

int RpParticleSys_SetTableReadHook(RpPropTableHook hook) {
    gState.tableReadHook = hook;
    return 1;
}

// May be null, in which case RpParticleSys_Close frees the tables without notice.
int RpParticleSys_SetTableDestroyHook(RpPropTableHook hook) {
    gState.tableDestroyHook = hook;
    return 1;
}
