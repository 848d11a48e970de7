/*
 * Creates, clones and tears down emitters, and hands out the particle batches they fill. An
 * emitter is one allocation, a native record followed by the property block its class lays out,
 * and the class-specific work is done by callback sets run through RpEmitter_CallEach and
 * RpEmitter_CallParticles. Batches sit in a live and a free ring, each held by its last element,
 * whose next is the first. RpEmitter_AcquireBatch needs a particle class and a batch size set
 * beforehand. The emitter holds references to its classes and gives them back only after its
 * batches are freed and its destroy hooks have run.
 */
#include "engine/plugins/particle_emitter.h"

#include <cstring>

#include "engine/core/image/texture.h"
#include "engine/core/kernel.h"
#include "engine/plugins/particle_system_state.h"
#include "engine/world/geometry.h"

namespace {

constexpr uint32_t kEmitterHint = RW_HINT_OBJECT | RP_PARTICLE_SYS_OWNER;

// Cutting last->next turns the ring into a chain that ends in null, and the reference parameter
// clears the emitter's own pointer. A ring of one points at itself, so the cut leaves a chain of
// one and the loop runs once. Pass release as false for recycled batches: their release callbacks
// ran when the update moved them to the free ring.
void freeList(RpEmitterBatch*& last, RpEmitter* emitter, bool release) {
    if (!last) return;
    RpEmitterBatch* batch = last->next;
    last->next = nullptr;
    last = nullptr;
    while (batch) {
        // Read before the free, because the link is stored inside the batch.
        RpEmitterBatch* next = batch->next;
        if (release)
            RpEmitter_CallParticles(emitter, batch, &RpParticleCallbacks::release, nullptr);
        RwKernel_Free(batch);
        batch = next;
    }
}

// Both masks start with all bits set; batchFlags later clears the shared-rotation bit of
// updateMask unless the batch uses a shared spin.
void initBatchLink(RpEmitterBatchLink* link) {
    std::memset(link, 0, sizeof *link);
    link->updateMask = 0xFFFFFFFFu;
    link->emitMask = 0xFFFFFFFFu;
    link->srcBlend = 2;
    link->destBlend = 2;
    link->vertexAlpha = 1;
}

// Undoes RpEmitter_BuildBatch. The read, write and stride arrays share one block, so the single
// free through readPtrs covers all three. The frame was made for this drawable alone, so it is
// remembered, detached, and destroyed after the drawable.
void destroyBatchDrawable(RpEmitter* emitter) {
    RpDrawable* drawable = emitter->batch;
    emitter->batch = nullptr;
    RwKernel_Free(emitter->readPtrs);
    emitter->readPtrs = emitter->writePtrs = nullptr;
    emitter->strides = nullptr;
    if (!drawable) return;
    RwXform* frame = drawable->object.xform;
    RpDrawable_SetXform(drawable, nullptr);
    RpDrawable_Destroy(drawable);
    if (frame) RwXform_Destroy(frame);
}

}  // namespace

// Runs one hook, chosen by member pointer, in every set of the class in set order. Empty entries
// are skipped. A hook signals success by returning the emitter it was given; any other value stops
// the walk, and the hooks of later sets do not run.
RpEmitter* RpEmitter_CallEach(RpEmitter* emitter, RpEmitterCallback RpEmitterCallbacks::*entry,
                              RpDrawable* drawable, const void* arg) {
    const RpEmitterClass* emitterClass = emitter->emitterClass;
    for (int32_t i = 0; i < emitterClass->setCount; ++i) {
        const RpEmitterCallback callback = emitterClass->sets[i].*entry;
        if (callback && callback(drawable, emitter, const_cast<void*>(arg)) != emitter)
            return nullptr;
    }
    return emitter;
}

// The callback sets come from the batch's own class, not from the emitter, which is why
// RpEmitter_DestroyBatch can pass a null emitter. Success is a callback returning the batch
// itself.
bool RpEmitter_CallParticles(RpEmitter* emitter, RpEmitterBatch* batch,
                             RpParticleCallback RpParticleCallbacks::*entry, const void* arg) {
    const RpParticleClass* particleClass = batch->particleClass;
    for (int32_t i = 0; i < particleClass->setCount; ++i) {
        const RpParticleCallback callback = particleClass->sets[i].*entry;
        if (callback && callback(emitter, batch, const_cast<void*>(arg)) != batch) return false;
    }
    return true;
}

// Offsets count from the start of the property block, just behind the native record; a negative
// offset means the class has no such property.
void* RpEmitter_GetProp(RpEmitter* emitter, int32_t id) {
    const int32_t offset = RpEmitterClass_GetPropOffset(emitter->emitterClass->table, id);
    return offset < 0 ? nullptr : RpEmitter_GetRecord(emitter) + offset;
}

int32_t RpEmitter_GetPropSize(const RpEmitter* emitter, int32_t id) {
    const RpPropTable* table = emitter->emitterClass->table;
    const int32_t index = RpPropTable_IndexOf(table, id, nullptr);
    return index < 0 ? 0 : table->sizes[index];
}

void RpEmitter_CopyProp(RpEmitter* source, RpEmitter* copy, int32_t id) {
    void* from = RpEmitter_GetProp(source, id);
    void* to = RpEmitter_GetProp(copy, id);
    const int32_t a = RpEmitter_GetPropSize(source, id), b = RpEmitter_GetPropSize(copy, id);
    // The smaller size bounds the copy: with 172 bytes in the source and 160 in the copy, 160 are
    // copied and neither block is overrun.
    if (from && to) std::memcpy(to, from, size_t(a < b ? a : b));
}

RpStdEmitterProps* RpEmitter_GetStandard(RpEmitter* emitter) {
    return static_cast<RpStdEmitterProps*>(RpEmitter_GetProp(emitter, rpEMITTERSTANDARD));
}

RpEmitterBatchLink* RpEmitter_GetBatchLink(RpEmitter* emitter) {
    return static_cast<RpEmitterBatchLink*>(RpEmitter_GetProp(emitter, rpEMITTERBATCHLINK));
}

RwTex* RpEmitter_GetTexture(const RpEmitter* emitter) { return emitter->texture; }

void RpEmitter_SetTexture(RpEmitter* emitter, RwTex* texture) {
    // The new reference is taken before the old one is dropped, so setting the texture already
    // held takes a count of 1 to 2 and back to 1. A texture stored without the ownership flag is
    // replaced without being released.
    if (texture) ++texture->refCount;
    if (emitter->texture && (emitter->flags & rpEMITTEROWNSTEXTURE))
        RwTex_Release(emitter->texture);
    emitter->texture = texture;
    emitter->flags |= rpEMITTEROWNSTEXTURE;
}

RpDrawable* RpEmitter_GetBatchDrawable(const RpEmitter* emitter) { return emitter->batch; }

const RwXformMatrix* RpEmitter_GetWorldMatrix(const RpEmitter* emitter) {
    return emitter->worldMatrix;
}

// The record and property block share one allocation, so one free disposes of both. The class
// reference is counted before RpEmitter_Init because the failure path goes through
// RpEmitter_Deinit, which gives it back.
RpEmitter* RpEmitter_Alloc(RpEmitterClass* emitterClass, int32_t createArg) {
    auto* emitter = static_cast<RpEmitter*>(
        RwKernel_Malloc(sizeof(RpEmitter) + size_t(emitterClass->recordSize), kEmitterHint));
    if (!emitter) return nullptr;
    ++emitterClass->refCount;
    emitter->emitterClass = emitterClass;
    if (!RpEmitter_Init(emitter, createArg)) {
        RpEmitter_Deinit(emitter);
        RwKernel_Free(emitter);
        return nullptr;
    }
    return emitter;
}

// The caller must have set emitterClass already: it is saved across the clear and then supplies
// the size of the property block. The emitter starts as a ring of one, and the create hooks run
// last, on a zeroed block with the batch link set up. They get a null drawable, as no owner exists
// yet.
RpEmitter* RpEmitter_Init(RpEmitter* emitter, int32_t createArg) {
    RpEmitterClass* emitterClass = emitter->emitterClass;
    std::memset(emitter, 0, sizeof *emitter);
    emitter->emitterClass = emitterClass;
    emitter->next = emitter;
    std::memset(RpEmitter_GetRecord(emitter), 0, size_t(emitterClass->recordSize));
    if (RpEmitterBatchLink* link = RpEmitter_GetBatchLink(emitter)) initBatchLink(link);
    // The integer itself travels in the pointer argument; hooks must convert it back and not
    // dereference it.
    const intptr_t arg = createArg;
    return RpEmitter_CallEach(emitter, &RpEmitterCallbacks::create, nullptr,
                              reinterpret_cast<const void*>(arg));
}

// Batches go first, while the emitter and particle class their release callbacks use are intact.
// If a destroy hook refuses, null is returned with the batches gone but the class references and
// batch drawable still held, and RpEmitter_Destroy then keeps the memory.
RpEmitter* RpEmitter_Deinit(RpEmitter* emitter) {
    RpEmitter_FreeBatches(emitter);
    if (!RpEmitter_CallEach(emitter, &RpEmitterCallbacks::destroy, emitter->owner, nullptr))
        return nullptr;
    destroyBatchDrawable(emitter);
    RpEmitterClass_Release(emitter->emitterClass);
    RpParticleClass_Release(emitter->particleClass);
    std::memset(emitter, 0, sizeof *emitter);
    return emitter;
}

int RpEmitter_Destroy(RpEmitter* emitter) {
    if (!RpEmitter_Deinit(emitter)) return 0;
    RwKernel_Free(emitter);
    return 1;
}

// The copy gets fresh create hooks, the flags, the batch size and its own reference to the
// particle class, but no particles, batch drawable or owner. Property values are left to the clone
// hooks.
RpEmitter* RpEmitter_Clone(RpEmitter* source) {
    RpEmitter* copy = RpEmitter_Alloc(source->emitterClass, 0);
    if (!copy) return nullptr;
    copy->flags = source->flags;
    copy->batchSize = source->batchSize;
    if (source->particleClass) ++source->particleClass->refCount;
    copy->particleClass = source->particleClass;
    const RpEmitterClass* emitterClass = source->emitterClass;
    for (int32_t i = 0; i < emitterClass->setCount; ++i) {
        const RpEmitterCloneCallback clone = emitterClass->sets[i].clone;
        if (clone && clone(source->owner, source, copy) != copy) {
            // By now the copy holds its class references, so the full destroy path is needed to
            // return them.
            RpEmitter_Destroy(copy);
            return nullptr;
        }
    }
    return copy;
}

// Existing batches are laid out for the old class, so they are freed before its reference is
// dropped. With no class set there can be none, since RpEmitter_AcquireBatch refuses to make them.
RpEmitter* RpEmitter_SetParticleClass(RpEmitter* emitter, RpParticleClass* particleClass,
                                      int32_t batchSize) {
    if (emitter->particleClass) {
        RpEmitter_FreeBatches(emitter);
        RpParticleClass_Release(emitter->particleClass);
    }
    if (particleClass) ++particleClass->refCount;
    emitter->particleClass = particleClass;
    emitter->batchSize = batchSize;
    return emitter;
}

RpEmitter* RpEmitter_FreeBatches(RpEmitter* emitter) {
    freeList(emitter->liveBatches, emitter, true);
    freeList(emitter->freeBatches, emitter, false);
    emitter->particleCount = 0;
    return emitter;
}

// For a batch that is in neither ring: nothing is unlinked here, and the release callbacks receive
// a null emitter.
int RpEmitter_DestroyBatch(RpEmitterBatch* batch) {
    if (!batch) return 0;
    RpEmitter_CallParticles(nullptr, batch, &RpParticleCallbacks::release, nullptr);
    RwKernel_Free(batch);
    return 1;
}

// Reuses the oldest free batch, or allocates one when the free ring is empty. A reused batch keeps
// its class, capacity and data offset from its first allocation; only the counts are reset.
RpEmitterBatch* RpEmitter_AcquireBatch(RpEmitter* emitter) {
    RpEmitterBatch* batch = nullptr;
    if (RpEmitterBatch*& last = emitter->freeBatches) {
        batch = last->next;
        if (batch == last)
            last = nullptr;
        else
            last->next = batch->next;
    } else {
        const RpParticleClass* particleClass = emitter->particleClass;
        if (!particleClass || emitter->batchSize < 1) return nullptr;
        // Computed in 64 bits so the product cannot wrap before the limit test. A batch of 100
        // records of 48 bytes takes 32 + 4800 = 4832 bytes.
        const uint64_t bytes = RP_EMITTER_BATCH_DATA +
                               uint64_t(emitter->batchSize) * uint64_t(particleClass->recordSize);
        if (bytes > INT32_MAX) return nullptr;
        batch = static_cast<RpEmitterBatch*>(RwKernel_Malloc(size_t(bytes), kEmitterHint));
        if (!batch) return nullptr;
        batch->particleClass = emitter->particleClass;
        batch->capacity = emitter->batchSize;
        batch->dataOffset = RP_EMITTER_BATCH_DATA;
    }
    batch->count = 0;
    batch->firstNew = 0;
    // Acquire runs for new and reused batches alike, pairing with the release that ran when a
    // batch was emptied. The batch is in no ring at this point, so a refusal can simply free it.
    if (!RpEmitter_CallParticles(emitter, batch, &RpParticleCallbacks::acquire, nullptr)) {
        RwKernel_Free(batch);
        return nullptr;
    }
    RpParticleSys_AppendBatch(&emitter->liveBatches, batch);
    return batch;
}

// Each step is tried only if the one before it succeeded, so the cleanup destroys just what
// exists.
RpDrawable* RpEmitter_Create(RpEmitterClass* emitterClass, int32_t createArg) {
    RpEmitter* emitter = RpEmitter_Alloc(emitterClass, createArg);
    RpGeomData* geometry = emitter ? RpGeomData_CreateForRadius(0.0f) : nullptr;
    RpDrawable* drawable = geometry ? RpDrawable_Create() : nullptr;
    if (!drawable) {
        if (geometry) RpGeomData_Destroy(geometry);
        if (emitter) RpEmitter_Destroy(emitter);
        return nullptr;
    }
    RpDrawable_SetGeometry(drawable, geometry, 0);
    // Gives up the creator's reference; the drawable goes on using the geometry.
    RpGeomData_Destroy(geometry);
    RpParticleSys_AddEmitter(drawable, emitter);
    drawable->render = RpParticleSys_RenderDrawable;
    return drawable;
}

// Adds at the end of the ring, so updates and renders, which start at last->next, visit emitters
// in the order added. After A, B and C the slot holds C and C's next is A. The emitter must not be
// on another ring, as its next is overwritten.
RpDrawable* RpParticleSys_AddEmitter(RpDrawable* drawable, RpEmitter* emitter) {
    RpEmitter*& last = RpParticleSys_Slot(drawable);
    if (last) {
        emitter->next = last->next;
        last->next = emitter;
    } else {
        emitter->next = emitter;
    }
    last = emitter;
    emitter->owner = drawable;
    return drawable;
}
