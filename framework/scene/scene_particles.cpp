/*
 * Finds the batch a particle emitter draws through, forcing the emitter to build it if needed, and
 * sets that batch's blending.
 */
#include "framework/scene/scene_particles.h"

#include "engine/plugins/particle_batch.h"
#include "engine/plugins/particle_emitter.h"

namespace {

constexpr uint32_t kHeldOff = rpEMITTEREMIT | rpEMITTERUPDATEHOOKS;

}  // namespace

RpParticleBatch* MakeParticleBatch(RpDrawable* atomic) {
    RpEmitter* emitter = RpParticleSys_GetOfDrawable(atomic);
    if (!emitter) return nullptr;
    if (!RpEmitter_GetBatchDrawable(emitter)) {
        // Only the bits that were set are remembered, so the OR below brings back the caller's
        // flags and does not start emission on an emitter that had it off.
        const uint32_t held = emitter->flags & kHeldOff;
        emitter->flags &= ~kHeldOff;
        const float noTime = 0.0f;
        RpParticleSys_UpdateDrawable(atomic, &noTime);
        emitter->flags |= held;
    }
    return RpParticleBatch_Get(RpEmitter_GetBatchDrawable(emitter));
}

void SetParticleBatchBlend(RpParticleBatch* batch, int32_t srcBlend, int32_t destBlend) {
    batch->data.srcBlend = srcBlend;
    batch->data.destBlend = destBlend;
    batch->changedFlags |= rpBATCHBLENDCHANGED;
    batch->data.vertexAlpha = 1;
}
