/*
 * Advances and draws the emitters of a drawable. For each active emitter an update builds the
 * particle-batch drawable on first use, locks its arrays, updates the live particles, lets the
 * emit hooks add new ones, and then publishes the written count and unlocks. The callbacks share
 * the emitter's read and write pointers, the batch link's written count and the cached property
 * offsets, so the offsets are refreshed before any hook runs. A null result means a hook or an
 * allocation failed, and it stops the walk over the remaining emitters.
 */
#include <cmath>
#include <cstring>

#include "engine/core/image/texture.h"
#include "engine/core/kernel.h"
#include "engine/plugins/particle_batch.h"
#include "engine/plugins/particle_emitter.h"
#include "engine/plugins/particle_system_state.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "engine/world/material_list.h"

namespace {

constexpr uint32_t kUpdateHint = RW_HINT_OBJECT | RP_PARTICLE_SYS_OWNER;
// The highest attribute bit that RpEmitter_LockBatch tries.
constexpr uint32_t kLastAttributeBit = rpBATCHCORNERUVS;

int32_t arrayCountOf(RpDrawable* batch) { return RpParticleBatch_GetLayout(batch)->arrayCount; }

// Moves every read and write position past the particles already written.
void skipWritten(RpEmitter* emitter, int32_t written) {
    const int32_t count = arrayCountOf(emitter->batch);
    for (int32_t i = 0; i < count; ++i) {
        // With a stride of 24 and 10 particles written, both pointers move on 240 bytes, to the
        // slot of particle 10.
        emitter->readPtrs[i] += ptrdiff_t(emitter->strides[i]) * written;
        emitter->writePtrs[i] += ptrdiff_t(emitter->strides[i]) * written;
    }
}

// Closes what RpEmitter_LockBatch opened. link->written must be final here, because it becomes the
// number of active particles.
void finishBatch(RpEmitter* emitter, const RpEmitterBatchLink* link) {
    RpParticleBatch* batch = RpParticleBatch_Get(emitter->batch);
    batch->changedFlags |= rpBATCHCOUNTCHANGED;
    batch->activeCount = link->written;
    RpParticleBatch_Unlock(emitter->batch);
}

// Walks the live batches once: survivors stay live, empty ones are freed.
bool updateParticles(RpEmitter* emitter, const float* dt) {
    // The ring must not be empty; RpEmitter_Update checks that. It is cut into a chain and the
    // live list emptied, so the appends below rebuild it in the same order.
    RpEmitterBatch* last = emitter->liveBatches;
    RpEmitterBatch* batch = last->next;
    last->next = nullptr;
    emitter->liveBatches = nullptr;
    int32_t total = 0;
    while (batch) {
        // Saved first, because appending the batch to either ring overwrites its next.
        RpEmitterBatch* next = batch->next;
        // Nothing has been emitted into this batch during the current update yet.
        batch->firstNew = -1;
        if (batch->count > 0 &&
            !RpEmitter_CallParticles(emitter, batch, &RpParticleCallbacks::update, dt)) {
            // Keep the rest live so the emitter still owns every batch.
            for (RpEmitterBatch* kept = batch; kept;) {
                RpEmitterBatch* rest = kept == batch ? next : kept->next;
                RpParticleSys_AppendBatch(&emitter->liveBatches, kept);
                kept = rest;
            }
            return false;
        }
        // A batch emptied by this update is recycled now, not one update later.
        if (batch->count > 0) {
            RpParticleSys_AppendBatch(&emitter->liveBatches, batch);
            total += batch->count;
        } else {
            // Release runs on the way into the free ring, which is why RpEmitter_FreeBatches skips
            // it there and RpEmitter_AcquireBatch calls acquire again on reuse.
            RpEmitter_CallParticles(emitter, batch, &RpParticleCallbacks::release, nullptr);
            RpParticleSys_AppendBatch(&emitter->freeBatches, batch);
        }
        batch = next;
    }
    // Counts only the batches that stayed live; a failed update returns earlier and leaves the
    // previous count.
    emitter->particleCount = total;
    return true;
}

// Chooses which values each particle carries in the batch and which are shared. A class with a
// matrix property stores matrices in place of positions, and then per-particle size and both kinds
// of rotation are left out. With a texture there is either a UV rectangle per particle or one
// shared rectangle; without one, neither flag is set.
uint32_t batchFlags(RpEmitter* emitter, const RpStdEmitterProps* standard,
                    RpEmitterBatchLink* link) {
    const auto has = [emitter](int32_t id) { return RpEmitter_GetProp(emitter, id) != nullptr; };
    const bool position = !has(rpEMITTERMATRIX);
    uint32_t flags = position ? rpBATCHPOSITION : rpBATCHMATRIX;
    if (has(rpEMITTERCOLOUR)) flags |= rpBATCHCOLOUR;
    if (emitter->texture) flags |= has(rpEMITTERUVRECT) ? rpBATCHUVRECT : rpBATCHSHAREDUVRECT;
    if (has(rpEMITTERSIZE) && position) flags |= rpBATCHSIZE;
    // Cleared first because the mask starts with all bits set; it comes back below only for a
    // shared spin.
    link->updateMask &= ~rpBATCHSHAREDROTATE;
    if (position) {
        if (has(rpEMITTERROTATION)) {
            // A per-particle rotation wins over the standard spin, and a spin within 0.00001 of
            // zero counts as none.
            flags |= rpBATCHROTATE;
        } else if (standard->spin > 0.00001f || standard->spin < -0.00001f) {
            flags |= rpBATCHSHAREDROTATE;
            link->updateMask |= rpBATCHSHAREDROTATE;
        }
    }
    return flags;
}

// The batch-wide values the particles do not carry.
void shareStandardValues(RpEmitter* emitter, RpDrawable* drawable,
                         const RpStdEmitterProps* standard) {
    RpParticleBatch* batch = RpParticleBatch_Get(drawable);
    RpParticleBatchData& data = batch->data;
    // The flags are read back from the batch's layout, so the choices below follow how it was
    // actually made.
    const uint32_t flags = data.layout.dataFlags;
    RpSurfaceMat* material = RpSurfaceMatList_Get(&drawable->geometry->matList, 0);
    data.offset[0] = data.offset[1] = 0.0f;
    batch->changedFlags |= rpBATCHSHAREDOFFSET;
    if (!(flags & rpBATCHCOLOUR)) {
        data.colour = standard->colour;
        // Both the batch data and the material get the colour, so the two agree.
        if (material) material->colour = standard->colour;
        batch->changedFlags |= rpBATCHCOLOURCHANGED;
    }
    if (flags & rpBATCHSHAREDUVRECT) {
        std::memcpy(data.uv, standard->uvRect, sizeof standard->uvRect);
        batch->changedFlags |= rpBATCHSHAREDUVRECT;
    }
    // Also taken when the class has a size property but uses matrices, since batchFlags leaves the
    // size bit out then.
    if (!(flags & rpBATCHSIZE)) {
        data.width = standard->size[0];
        data.height = standard->size[1];
        batch->changedFlags |= rpBATCHSIZECHANGED;
    }
    if (emitter->texture && material) RpSurfaceMat_SetTexture(material, emitter->texture);
}

}  // namespace

// Adds at the end: an empty ring becomes A pointing at itself, and adding B gives A to B to A with
// last at B. So (*last)->next is the oldest batch.
void RpParticleSys_AppendBatch(RpEmitterBatch** last, RpEmitterBatch* batch) {
    if (*last) {
        batch->next = (*last)->next;
        (*last)->next = batch;
    } else {
        batch->next = batch;
    }
    *last = batch;
}

// The cache compares tables by address alone, so a table must be forgotten before its memory is
// reused, or a new table at the same address would get the old offsets. Null forgets both.
void RpParticleSys_ForgetTable(const RpPropTable* table) {
    RpParticleSysOffsets& cache = RpParticleSys_State().offsets;
    if (!table || cache.emitterTable == table) cache.emitterTable = nullptr;
    if (!table || cache.particleTable == table) cache.particleTable = nullptr;
}

// One cache serves all emitters, so the returned offsets hold only until a call for an emitter
// with other tables. Without a particle class the particle half keeps its earlier contents.
const RpParticleSysOffsets* RpParticleSys_CacheOffsets(RpEmitter* emitter) {
    RpParticleSysOffsets& cache = RpParticleSys_State().offsets;
    const RpPropTable* emitterTable = emitter->emitterClass->table;
    if (cache.emitterTable != emitterTable) {
        cache.emitterTable = emitterTable;
        for (int32_t id = 0; id < 9; ++id)
            cache.emitter[id] = RpEmitterClass_GetPropOffset(emitterTable, id);
    }
    const RpPropTable* particleTable =
        emitter->particleClass ? emitter->particleClass->table : nullptr;
    if (particleTable && cache.particleTable != particleTable) {
        cache.particleTable = particleTable;
        for (int32_t id = 0; id < 8; ++id)
            cache.particle[id] = RpEmitterClass_GetPropOffset(particleTable, id);
    }
    return &cache;
}

// Locks the arrays in ascending bit order and packs them, so an attribute's index is the number of
// lower bits set in lockedBits. If bits 1, 4 and 8 lock, lockedBits is 13 and bit 4 sits at index
// 1. Attributes that fail to lock take no slot.
void RpEmitter_LockBatch(RpEmitter* emitter) {
    RpEmitterBatchLink* link = RpEmitter_GetBatchLink(emitter);
    const int32_t count = arrayCountOf(emitter->batch);
    link->lockedBits = 0;
    int32_t found = 0;
    for (uint32_t bit = 1; bit <= kLastAttributeBit && found < count; bit <<= 1) {
        RpParticleArray array{};
        if (!RpParticleBatch_Lock(emitter->batch, &array, bit, rpBATCHLOCKWRITE)) continue;
        // Reading and writing start at the same place, particle 0.
        emitter->readPtrs[found] = emitter->writePtrs[found] = static_cast<uint8_t*>(array.data);
        emitter->strides[found] = array.stride;
        link->lockedBits |= bit;
        ++found;
    }
}

// Creates the drawable, its frame and the pointer arrays. emitter->batch is set only once all
// three exist, so a failure leaves it null and a later update can try again. An emitter that
// already has a batch, or lacks the link or standard property, is refused.
RpEmitter* RpEmitter_BuildBatch(RpEmitter* emitter) {
    RpEmitterBatchLink* link = RpEmitter_GetBatchLink(emitter);
    const RpStdEmitterProps* standard = RpEmitter_GetStandard(emitter);
    if (!link || !standard || emitter->batch) return nullptr;
    const uint32_t flags = batchFlags(emitter, standard, link);
    RpDrawable* drawable = RpParticleBatch_Create(standard->maxParticles, flags, link->options);
    if (!drawable) return nullptr;
    RwXform* frame = RwXform_Create();
    const int32_t count = RpParticleBatch_GetLayout(drawable)->arrayCount;
    // One block holds both pointer arrays and then the strides, with the pointers first to keep
    // them aligned. For 3 arrays and 8-byte pointers that is 60 bytes: reads at 0, writes at 24,
    // strides at 48.
    void* arrays = frame ? RwKernel_Malloc(size_t(count) * (2 * sizeof(uint8_t*) + sizeof(int32_t)),
                                           kUpdateHint)
                         : nullptr;
    if (!arrays) {
        // The frame is not attached yet, so destroying the drawable would not cover it.
        if (frame) RwXform_Destroy(frame);
        RpDrawable_Destroy(drawable);
        return nullptr;
    }
    RpDrawable_SetXform(drawable, frame);
    shareStandardValues(emitter, drawable, standard);
    RpParticleBatch* batch = RpParticleBatch_Get(drawable);
    emitter->batch = drawable;
    emitter->readPtrs = static_cast<uint8_t**>(arrays);
    emitter->writePtrs = emitter->readPtrs + count;
    emitter->strides = reinterpret_cast<int32_t*>(emitter->writePtrs + count);
    link->capacity = batch->maxParticles;
    link->lockedBits = batch->data.layout.dataFlags;
    link->written = 0;
    batch->changedFlags |= rpBATCHCOUNTCHANGED | rpBATCHBLENDCHANGED;
    batch->activeCount = 0;
    batch->data.srcBlend = link->srcBlend;
    batch->data.destBlend = link->destBlend;
    batch->data.vertexAlpha = link->vertexAlpha;
    return emitter;
}

// An inactive emitter returns itself, which counts as success. Once the batch is locked, every way
// out passes through finishBatch, so a failing callback cannot leave it locked.
RpEmitter* RpEmitter_Update(RpDrawable* drawable, RpEmitter* emitter, const float* dt) {
    if (!(emitter->flags & rpEMITTERACTIVE)) return emitter;
    RpParticleSys_CacheOffsets(emitter);
    RpEmitterBatchLink* link = RpEmitter_GetBatchLink(emitter);
    const bool useBatch = (emitter->flags & rpEMITTERUSEBATCH) && link;
    if (useBatch && !emitter->batch && !RpEmitter_BuildBatch(emitter)) return nullptr;
    if ((emitter->flags & rpEMITTERUPDATEHOOKS) &&
        !RpEmitter_CallEach(emitter, &RpEmitterCallbacks::updateBegin, drawable, dt))
        return nullptr;
    if (drawable->interp.flags & RP_MORPH_SPHERE_STALE) RpDrawable_UpdateMorphSphere(drawable);
    emitter->radius = 0.0f;
    bool locked = false;
    if (emitter->liveBatches && (emitter->flags & rpEMITTERUPDATEPARTICLES)) {
        if (useBatch) {
            RpEmitter_LockBatch(emitter);
            // The particle update rewrites the batch from its start, so the count restarts at
            // zero.
            link->written = 0;
            locked = true;
        }
        if (!updateParticles(emitter, dt)) {
            if (locked) finishBatch(emitter, link);
            return nullptr;
        }
    }
    // No particle update ran, so the contents of the batch stand and new particles have to go
    // behind those already written.
    if (useBatch && !locked) {
        RpEmitter_LockBatch(emitter);
        skipWritten(emitter, link->written);
        locked = true;
    }
    if ((emitter->flags & rpEMITTEREMIT) &&
        !RpEmitter_CallEach(emitter, &RpEmitterCallbacks::emit, drawable, dt)) {
        if (locked) finishBatch(emitter, link);
        return nullptr;
    }
    if (locked) finishBatch(emitter, link);
    if ((emitter->flags & rpEMITTERUPDATEHOOKS) &&
        !RpEmitter_CallEach(emitter, &RpEmitterCallbacks::updateEnd, drawable, dt))
        return nullptr;
    // Until here radius holds a squared distance, which saves the callbacks a root per particle; 9
    // becomes 3. The drawable's radius is only ever raised here, so it ends up covering its widest
    // emitter.
    if (emitter->radius > 0.0f) {
        emitter->radius = std::sqrt(emitter->radius);
        if (emitter->radius > drawable->localSphere.radius)
            drawable->localSphere.radius = emitter->radius;
    }
    return emitter;
}

RpEmitter* RpEmitter_Render(RpDrawable* drawable, RpEmitter* emitter, void* arg) {
    if (!(emitter->flags & rpEMITTERACTIVE)) return emitter;
    RpParticleSys_CacheOffsets(emitter);
    if ((emitter->flags & rpEMITTERRENDERHOOKS) &&
        !RpEmitter_CallEach(emitter, &RpEmitterCallbacks::renderBegin, drawable, arg))
        return nullptr;
    if ((emitter->flags & rpEMITTERRENDERPARTICLES) && emitter->liveBatches) {
        // The pointer starts at the last batch and steps before each call, so drawing begins with
        // the oldest batch and ends with the last.
        RpEmitterBatch* batch = emitter->liveBatches;
        do {
            batch = batch->next;
            if (!RpEmitter_CallParticles(emitter, batch, &RpParticleCallbacks::render, arg))
                return nullptr;
        } while (batch != emitter->liveBatches);
    }
    if ((emitter->flags & rpEMITTERRENDERHOOKS) &&
        !RpEmitter_CallEach(emitter, &RpEmitterCallbacks::renderEnd, drawable, arg))
        return nullptr;
    return emitter;
}

// Unlike rendering, a drawable without emitters gives null here. The radius is reset once and then
// raised by each emitter, so radii of 2 and 5 leave 5. A failing emitter returns before the sphere
// is copied to the geometry.
RpDrawable* RpParticleSys_UpdateDrawable(RpDrawable* drawable, const float* dt) {
    RpEmitter* last = RpParticleSys_Slot(drawable);
    if (!last) return nullptr;
    if (drawable->interp.flags & RP_MORPH_SPHERE_STALE) RpDrawable_UpdateMorphSphere(drawable);
    drawable->localSphere.radius = 0.0f;
    RpEmitter* emitter = last;
    do {
        emitter = emitter->next;
        if (!RpEmitter_Update(drawable, emitter, dt)) return nullptr;
    } while (emitter != last);
    if (drawable->geometry && drawable->geometry->numShapeTargets > 0)
        drawable->geometry->shapeTargets[0].sphere = drawable->localSphere;
    drawable->object.privateFlags |= RP_DRAWABLE_SPHERE_STALE;
    return drawable;
}

// Installed as the drawable's render function by RpEmitter_Create. No emitters is not an error:
// the drawable is returned with nothing drawn.
RpDrawable* RpParticleSys_RenderDrawable(RpDrawable* drawable) {
    RpEmitter* last = RpParticleSys_Slot(drawable);
    if (!last) return drawable;
    RpEmitter* emitter = last;
    do {
        emitter = emitter->next;
        if (!RpEmitter_Render(drawable, emitter, nullptr)) return nullptr;
    } while (emitter != last);
    return drawable;
}
