/*
 * Keeps emitter and particle classes as reference-counted nodes on two circular lists, one per
 * kind, and moves them through byte streams as pairs of ids. Each list head in the shared state
 * points at the newest node, whose next is the oldest. The templates serve both kinds, with
 * classListOf choosing the list by pointer type, and the public functions are typed wrappers. A
 * class holds its own copy of its callback sets and a reference on its property table, both given
 * up at the last release.
 */
#include <cstring>

#include "engine/core/chunk.h"
#include "engine/core/kernel.h"
#include "engine/core/stream.h"
#include "engine/plugins/particle_system.h"
#include "engine/plugins/particle_system_state.h"

namespace {

constexpr uint32_t kClassHint = RW_HINT_OBJECT | RP_PARTICLE_SYS_OWNER;

// Emitter and particle classes share their shape; each kind has its own list.
RpEmitterClass*& classListOf(RpEmitterClass*) { return RpParticleSys_State().emitterClasses; }
RpParticleClass*& classListOf(RpParticleClass*) { return RpParticleSys_State().particleClasses; }

template <typename Class>
Class* createClass() {
    auto* created = static_cast<Class*>(RwKernel_Calloc(1, sizeof(Class), kClassHint));
    if (!created) return nullptr;
    // The default id is the low 32 bits of the address; readClass replaces it with the id from the
    // stream.
    created->id = int32_t(reinterpret_cast<uintptr_t>(created));
    created->refCount = 1;
    Class*& head = classListOf(created);
    // Inserting after the head and then moving the head keeps the ring in order of creation: with
    // A and B present, C goes between B and A.
    if (head) {
        created->next = head->next;
        head->next = created;
    } else {
        created->next = created;
    }
    head = created;
    return created;
}

// Starts at the class itself and walks the ring to its predecessor, so the class must be linked. A
// lone class is its own predecessor, and removing it empties the list.
template <typename Class>
void unlinkClass(Class* gone) {
    Class*& head = classListOf(gone);
    Class* previous = gone;
    while (previous->next != gone) previous = previous->next;
    if (previous == gone) {
        head = nullptr;
        return;
    }
    previous->next = gone->next;
    if (head == gone) head = previous;
}

// Answers 0 only for null; 1 covers both a dropped reference and a freed class.
template <typename Class>
int releaseClass(Class* released) {
    if (!released) return 0;
    if (--released->refCount > 0) return 1;
    unlinkClass(released);
    RwKernel_Free(released->sets);
    RpPropTable_Release(released->table);
    RwKernel_Free(released);
    return 1;
}

template <typename Class, typename Match>
Class* findClass(Class* head, Match matches) {
    if (!head) return nullptr;
    Class* found = head;
    // The ring has no null end, so the walk stops on returning to the head.
    do {
        if (matches(found)) return found;
        found = found->next;
    } while (found != head);
    return nullptr;
}

// Copies before freeing, so a failed allocation leaves the old sets in place. A count of zero or
// less clears them.
template <typename Class, typename Set>
Class* setCallbacks(Class* target, int32_t count, const Set* sets) {
    Set* copy = nullptr;
    if (count > 0) {
        copy = static_cast<Set*>(RwKernel_Malloc(sizeof(Set) * size_t(count), kClassHint));
        if (!copy) return nullptr;
        std::memcpy(copy, sets, sizeof(Set) * size_t(count));
    }
    RwKernel_Free(target->sets);
    target->sets = copy;
    target->setCount = count > 0 ? count : 0;
    return target;
}

template <typename Class>
Class* setTable(Class* target, RpPropTable* table) {
    // Taking the new reference first matters when the table is the one already set: its count goes
    // from 1 to 2 and back instead of reaching 0.
    if (table) ++table->refCount;
    RpPropTable_Release(target->table);
    target->table = table;
    // The entry after the last property's offset is the total record size, so offsets needs count
    // + 1 entries.
    target->recordSize = table ? table->offsets[table->count] : 0;
    return target;
}

// The class must have a table by now, as the table's id is written too.
template <typename Class>
RwByteStream* writeClass(const Class* written, RwByteStream* stream) {
    const int32_t words[2] = {written->id, written->table->id};
    if (!RwChunkHead_Write(stream, RP_CHUNK_PARTICLE_SYS, uint32_t(RpEmitterClass_StreamSize())) ||
        !RwByteStream_WriteI32(stream, words, 2))
        return nullptr;
    return stream;
}

// A class read by id is shared; otherwise it is made on the table with that
// id and handed to the hook for its callbacks.
template <typename Class, typename Hook>
Class* readClass(RwByteStream* stream, Class* head, Hook hook) {
    uint32_t length = 0;
    int32_t words[2];
    if (!RwByteStream_FindChunk(stream, RP_CHUNK_PARTICLE_SYS, &length, nullptr) || length != 8 ||
        !RwByteStream_ReadI32(stream, words, 2))
        return nullptr;
    if (Class* shared = findClass(head, [&](Class* c) { return c->id == words[0]; })) {
        // Each successful read adds a reference for the caller to release. The table id in the
        // stream is ignored for a shared class.
        ++shared->refCount;
        return shared;
    }
    RpPropTable* table = RpPropTable_FindById(words[1]);
    if (!table) return nullptr;
    Class* created = createClass<Class>();
    if (!created) return nullptr;
    setTable(created, table);
    created->id = words[0];
    // Called last, so the hook sees the final id and table.
    if (hook) hook(created);
    return created;
}

}  // namespace

RpEmitterClass* RpEmitterClass_Create() { return createClass<RpEmitterClass>(); }
RpParticleClass* RpParticleClass_Create() { return createClass<RpParticleClass>(); }
int RpEmitterClass_Release(RpEmitterClass* emitterClass) { return releaseClass(emitterClass); }
int RpParticleClass_Release(RpParticleClass* particleClass) { return releaseClass(particleClass); }

RpEmitterClass* RpEmitterClass_SetCallbacks(RpEmitterClass* emitterClass, int32_t count,
                                            const RpEmitterCallbacks* sets) {
    return setCallbacks(emitterClass, count, sets);
}

RpParticleClass* RpParticleClass_SetCallbacks(RpParticleClass* particleClass, int32_t count,
                                              const RpParticleCallbacks* sets) {
    return setCallbacks(particleClass, count, sets);
}

RpEmitterClass* RpEmitterClass_SetPropTable(RpEmitterClass* emitterClass, RpPropTable* table) {
    return setTable(emitterClass, table);
}

RpParticleClass* RpParticleClass_SetPropTable(RpParticleClass* particleClass, RpPropTable* table) {
    return setTable(particleClass, table);
}

// Adds no reference, unlike RpEmitterClass_StreamRead.
RpEmitterClass* RpEmitterClass_FindById(int32_t id) {
    return findClass(RpParticleSys_State().emitterClasses,
                     [id](RpEmitterClass* c) { return c->id == id; });
}

RpParticleClass* RpParticleClass_FindById(int32_t id) {
    return findClass(RpParticleSys_State().particleClasses,
                     [id](RpParticleClass* c) { return c->id == id; });
}

// Searches from the newest class, so that one wins when several share a table.
RpEmitterClass* RpEmitterClass_FindByTable(const RpPropTable* table) {
    return findClass(RpParticleSys_State().emitterClasses,
                     [table](RpEmitterClass* c) { return c->table == table; });
}

RpParticleClass* RpParticleClass_FindByTable(const RpPropTable* table) {
    return findClass(RpParticleSys_State().particleClasses,
                     [table](RpParticleClass* c) { return c->table == table; });
}

RwByteStream* RpEmitterClass_StreamWrite(const RpEmitterClass* emitterClass, RwByteStream* stream) {
    return writeClass(emitterClass, stream);
}

// Overloads the emitter writer's name and writes the same chunk type, so whoever reads the stream
// must know which kind to expect.
RwByteStream* RpEmitterClass_StreamWrite(const RpParticleClass* particleClass,
                                         RwByteStream* stream) {
    return writeClass(particleClass, stream);
}

RpEmitterClass* RpEmitterClass_StreamRead(RwByteStream* stream) {
    RpParticleSysState& state = RpParticleSys_State();
    return readClass(stream, state.emitterClasses, state.emitterClassHook);
}

RpParticleClass* RpParticleClass_StreamRead(RwByteStream* stream) {
    RpParticleSysState& state = RpParticleSys_State();
    return readClass(stream, state.particleClasses, state.particleClassHook);
}

// Two 32-bit ids, without the chunk head.
int32_t RpEmitterClass_StreamSize() { return 8; }
