// The drawable extension's stream: the drawable's emitters with the
// definitions of their classes and the data of their callback sets.

#include "engine/core/chunk.h"
#include "engine/core/stream.h"
#include "engine/plugins/particle_system_state.h"

namespace {

// Goes into the top byte of the extension's first word, above the 24-bit emitter count; two
// emitters give 0x03000002.
constexpr uint32_t kVersion = 3;
constexpr uint32_t kCountMask = 0x00FFFFFF;
constexpr uint32_t kEmitterWords = 5;

// The five words that open each emitter, in stream order. readEmitter fills the last three fields
// with a single read of three words, so their order and adjacency must hold.
struct StoredEmitter {
    int32_t emitterClassId;
    uint32_t flags;
    int32_t particleClassId;
    int32_t batchSize;
    int32_t classesIncluded;
};

// What one emitter's read holds until the emitter takes its own references.
struct ReadRefs {
    RpPropTable* particleTable = nullptr;
    RpPropTable* emitterTable = nullptr;
    RpParticleClass* particleClass = nullptr;
    RpEmitterClass* emitterClass = nullptr;
    // Runs on each exit of readEmitter that follows its declaration, also after a failed read,
    // when some of these pointers are still null.
    ~ReadRefs() {
        RpEmitterClass_Release(emitterClass);
        RpParticleClass_Release(particleClass);
        RpPropTable_Release(emitterTable);
        RpPropTable_Release(particleTable);
    }
};

// 0 stands for no particle class; without stored definitions, readEmitter accepts a particle class
// it cannot find only for that id.
template <typename Class>
int32_t idOf(const Class* c) {
    return c ? c->id : 0;
}

// The class read by id unless it lies on another table; then the class of
// that table, made when there is none.
template <typename Class, typename Hook>
Class* onTable(Class* read, RpPropTable* table, Class* (*findByTable)(const RpPropTable*),
               Class* (*create)(), Class* (*setTable)(Class*, RpPropTable*), int (*release)(Class*),
               Hook hook) {
    if (!read || read->table == table) return read;
    // Copied first, because the release may free the class.
    const int32_t id = read->id;
    release(read);
    if (Class* found = findByTable(table)) {
        // The caller releases whatever it gets, so a class that already existed needs a reference
        // counted for this read. It keeps its own id, not the stored one.
        ++found->refCount;
        return found;
    }
    Class* created = create();
    if (!created) return nullptr;
    setTable(created, table);
    created->id = id;
    if (hook) hook(created);
    return created;
}

// Reads the definitions in the order writeEmitter writes them. The tables come first because
// onTable compares each class with its table. On failure, whatever was read so far stays in refs
// and is released by its destructor.
bool readClasses(RwByteStream* stream, ReadRefs* refs) {
    RpParticleSysState& state = RpParticleSys_State();
    refs->particleTable = RpPropTable_StreamRead(stream);
    // A table whose property 0 has another size than the record header is refused before any class
    // is tied to it.
    if (!refs->particleTable || refs->particleTable->sizes[0] != RP_PARTICLE_HEADER_BYTES)
        return false;
    refs->emitterTable = RpPropTable_StreamRead(stream);
    if (!refs->emitterTable || refs->emitterTable->sizes[0] != RP_EMITTER_HEADER_BYTES)
        return false;
    refs->particleClass =
        onTable(RpParticleClass_StreamRead(stream), refs->particleTable,
                RpParticleClass_FindByTable, RpParticleClass_Create, RpParticleClass_SetPropTable,
                RpParticleClass_Release, state.particleClassHook);
    if (!refs->particleClass) return false;
    refs->emitterClass =
        onTable(RpEmitterClass_StreamRead(stream), refs->emitterTable, RpEmitterClass_FindByTable,
                RpEmitterClass_Create, RpEmitterClass_SetPropTable, RpEmitterClass_Release,
                state.emitterClassHook);
    return refs->emitterClass != nullptr;
}

bool readEmitter(RwByteStream* stream, RpDrawable* drawable) {
    StoredEmitter stored;
    if (!RwByteStream_ReadI32(stream, &stored.emitterClassId, 1) ||
        !RwByteStream_ReadU32(stream, &stored.flags, 1) ||
        !RwByteStream_ReadI32(stream, &stored.particleClassId, 3) || stored.batchSize < 0)
        return false;
    ReadRefs refs;
    RpEmitterClass* emitterClass = nullptr;
    RpParticleClass* particleClass = nullptr;
    if (stored.classesIncluded) {
        if (!readClasses(stream, &refs)) return false;
        emitterClass = refs.emitterClass;
        particleClass = refs.particleClass;
    } else {
        // Classes found by id are not put in refs, so nothing is released for them on return.
        emitterClass = RpEmitterClass_FindById(stored.emitterClassId);
        particleClass = RpParticleClass_FindById(stored.particleClassId);
        if (!emitterClass || (!particleClass && stored.particleClassId)) return false;
    }
    // Computed in 64 bits so that the product cannot wrap: 100000 particles of 30000 bytes make
    // 3000000000, which is over INT32_MAX and refused, while 32 bits would turn it negative.
    if (particleClass &&
        uint64_t(stored.batchSize) * uint64_t(particleClass->recordSize) + RP_EMITTER_BATCH_DATA >
            INT32_MAX)
        return false;
    RpEmitter* emitter = RpEmitter_Alloc(emitterClass, 0);
    if (!emitter) return false;
    emitter->flags = stored.flags | rpEMITTEROWNSTEXTURE;
    // Set before the callbacks run, so that they see the emitter with its particle class and batch
    // size.
    RpEmitter_SetParticleClass(emitter, particleClass, stored.batchSize);
    if (!RpEmitter_CallEach(emitter, &RpEmitterCallbacks::streamRead, drawable, stream)) {
        // The emitter is not on the drawable yet, so it must be destroyed here. Emitters read
        // before it stay attached.
        RpEmitter_Destroy(emitter);
        return false;
    }
    RpParticleSys_AddEmitter(drawable, emitter);
    return true;
}

RwByteStream* readEmitters(RwByteStream* stream, int32_t length, RpDrawable* drawable) {
    uint32_t word = 0;
    if (length < 4 || !RwByteStream_ReadU32(stream, &word, 1)) return nullptr;
    const uint32_t count = word & kCountMask;
    // Bounds the count before the loop starts: a length of 44 leaves 40 bytes after the first
    // word, enough for at most two emitters of 20 bytes.
    const uint64_t least = uint64_t(count) * kEmitterWords * 4;
    if (least > uint64_t(length) - 4 || !RwByteStream_CanDeliver(stream, least)) return nullptr;
    // Published before the first emitter is read, so that the stream callbacks can tell which
    // layout they face.
    RpParticleSys_State().streamVersion = word >> 24;
    for (uint32_t i = 0; i < count; ++i)
        if (!readEmitter(stream, drawable)) return nullptr;
    // An extension without emitters leaves the drawable's render function as it was.
    if (count) drawable->render = RpParticleSys_RenderDrawable;
    return stream;
}

// Resets the version in one place, because readEmitters can return early at several points.
RwByteStream* readExtension(RwByteStream* stream, int32_t length, void* object, int32_t, int32_t) {
    RwByteStream* result = readEmitters(stream, length, static_cast<RpDrawable*>(object));
    RpParticleSys_State().streamVersion = 0;
    return result;
}

bool writeEmitter(RwByteStream* stream, RpDrawable* drawable, RpEmitter* emitter) {
    const RpParticleClass* particleClass = emitter->particleClass;
    // Same order as StoredEmitter. The last word announces the definitions, which are written only
    // along with a particle class; otherwise the reader must already have the emitter class under
    // its id.
    const int32_t words[kEmitterWords] = {emitter->emitterClass->id, int32_t(emitter->flags),
                                          idOf(particleClass), emitter->batchSize,
                                          particleClass ? 1 : 0};
    if (!RwByteStream_WriteI32(stream, words, kEmitterWords)) return false;
    if (particleClass && (!RpPropTable_StreamWrite(particleClass->table, stream) ||
                          !RpPropTable_StreamWrite(emitter->emitterClass->table, stream) ||
                          !RpEmitterClass_StreamWrite(particleClass, stream) ||
                          !RpEmitterClass_StreamWrite(emitter->emitterClass, stream)))
        return false;
    return RpEmitter_CallEach(emitter, &RpEmitterCallbacks::streamWrite, drawable, stream);
}

// The slot holds the last element of a circular list, so the walk starts at its successor and ends
// after visiting the last. The next link is read after the visit, so visit must leave the emitter
// linked and alive.
template <typename Visit>
bool forEachEmitter(RpDrawable* drawable, Visit visit) {
    RpEmitter* last = RpParticleSys_Slot(drawable);
    if (!last) return true;
    RpEmitter* emitter = last;
    do {
        emitter = emitter->next;
        if (!visit(emitter)) return false;
    } while (emitter != last);
    return true;
}

RwByteStream* writeExtension(RwByteStream* stream, int32_t, void* object, int32_t, int32_t) {
    auto* drawable = static_cast<RpDrawable*>(object);
    // The count precedes the emitters in the stream, hence a separate pass to get it.
    uint32_t count = 0;
    forEachEmitter(drawable, [&](RpEmitter*) { return ++count, true; });
    const uint32_t word = count | kVersion << 24;
    if (!RwByteStream_WriteU32(stream, &word, 1)) return nullptr;
    const bool written = forEachEmitter(
        drawable, [&](RpEmitter* emitter) { return writeEmitter(stream, drawable, emitter); });
    return written ? stream : nullptr;
}

// Must agree with what writeEmitter writes: the five words, then two tables and two classes with a
// chunk header for each of the four, then the callbacks' own data.
int32_t emitterSize(RpDrawable* drawable, RpEmitter* emitter) {
    int32_t bytes = int32_t(kEmitterWords * 4);
    if (const RpParticleClass* particleClass = emitter->particleClass)
        bytes += RpPropTable_StreamSize(particleClass->table) +
                 RpPropTable_StreamSize(emitter->emitterClass->table) +
                 2 * RpEmitterClass_StreamSize() + 4 * int32_t(RW_CHUNK_HEADER_BYTES);
    const RpEmitterClass* emitterClass = emitter->emitterClass;
    // Called directly and not through RpEmitter_CallEach: an answer is ignored, and each callback
    // gets the running total to add to.
    for (int32_t i = 0; i < emitterClass->setCount; ++i)
        if (RpEmitterCallback size = emitterClass->sets[i].streamSize)
            size(drawable, emitter, &bytes);
    return bytes;
}

int32_t extensionSize(const void* object, int32_t, int32_t) {
    auto* drawable = static_cast<RpDrawable*>(const_cast<void*>(object));
    if (!RpParticleSys_Slot(drawable)) return 0;
    int32_t bytes = 4;
    forEachEmitter(drawable, [&](RpEmitter* emitter) {
        bytes += emitterSize(drawable, emitter);
        return true;
    });
    return bytes;
}

}  // namespace

int RpParticleSys_SetStreamCallbacks() {
    return RpDrawable_SetStreamCallbacks(RP_PARTICLE_SYS_OWNER, readExtension, writeExtension,
                                         extensionSize) >= 0;
}
