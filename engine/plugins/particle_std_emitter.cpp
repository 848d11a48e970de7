/*
 * Implements the callbacks that give an emitter its standard behaviour and installs them, with the
 * particle update, as one callback set per class. They share the emitter's standard property block
 * and its batch link, and cope with either being absent. The begin step settles the world matrix
 * and advances the emitter's clock; the end step compares that clock with the next emission time
 * and draws a new interval.
 */
#include <cstring>

#include "engine/core/angles.h"
#include "engine/core/image/texture.h"
#include "engine/plugins/particle_batch.h"
#include "engine/plugins/particle_std.h"
#include "engine/plugins/particle_system_state.h"

namespace {

constexpr RwXformMatrix kIdentity = RwXformMatrix_Identity();

// The properties a clone copies byte for byte besides property 1.
constexpr int32_t kCopiedProperties[] = {rpEMITTERCOLOUR, rpEMITTERUVRECT, rpEMITTERROTATION,
                                         rpEMITTERSIZE, rpEMITTERMATRIX};

}  // namespace

const RwXformMatrix* RpStdEmitter_WorldMatrix(const RpEmitter* emitter) {
    return emitter->worldMatrix ? emitter->worldMatrix : &kIdentity;
}

// Adds or removes a single turn, so the result lies within plus or minus pi only for input within
// three pi of zero: 3.5 becomes about -2.78.
float RpStdEmitter_WrapAngle(float angle) {
    if (angle > kPi) return angle - 2.0f * kPi;
    if (angle < -kPi) return angle + 2.0f * kPi;
    return angle;
}

RpEmitter* RpStdEmitter_Create(RpDrawable*, RpEmitter* emitter, void*) {
    if (RpStdEmitterProps* standard = RpEmitter_GetStandard(emitter)) {
        standard->seed = 1;
        standard->maxParticles = 0;
        standard->size[0] = standard->size[1] = 1.0f;
        standard->colour = RwColour32{255, 255, 255, 255};
        standard->spin = 0.0f;
        const float uv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        std::memcpy(standard->uvRect, uv, sizeof uv);
        emitter->texture = nullptr;
    }
    emitter->flags |= 0x7F;
    return emitter;
}

RpEmitter* RpStdEmitter_Destroy(RpDrawable*, RpEmitter* emitter, void*) {
    // Only an emitter that owns its texture gives up a reference; a borrowed one is merely
    // forgotten.
    if ((emitter->flags & rpEMITTEROWNSTEXTURE) && emitter->texture)
        RwTex_Release(emitter->texture);
    emitter->texture = nullptr;
    return emitter;
}

RpEmitter* RpStdEmitter_Clone(RpDrawable*, RpEmitter* source, RpEmitter* copy) {
    RpEmitter_CopyProp(source, copy, rpEMITTERSTANDARD);
    if (RpEmitter_GetStandard(copy)) {
        copy->texture = nullptr;
        // The copy must not claim ownership before it has a texture, because RpStdEmitter_Destroy
        // releases on the strength of this bit.
        copy->flags &= ~rpEMITTEROWNSTEXTURE;
        if (source->texture) RpEmitter_SetTexture(copy, source->texture);
    }
    for (int32_t id : kCopiedProperties) RpEmitter_CopyProp(source, copy, id);
    const RpEmitterBatchLink* from = RpEmitter_GetBatchLink(source);
    RpEmitterBatchLink* to = RpEmitter_GetBatchLink(copy);
    // Only settings are carried over. The link's written count stays as the copy has it, since it
    // counts particles written for one emitter.
    if (from && to) {
        to->options = from->options;
        to->updateMask = from->updateMask;
        to->emitMask = from->emitMask;
        to->srcBlend = from->srcBlend;
        to->destBlend = from->destBlend;
        to->vertexAlpha = from->vertexAlpha;
    }
    return copy;
}

RpEmitter* RpStdEmitter_UpdateBegin(RpDrawable* drawable, RpEmitter* emitter, void* dt) {
    const float step = *static_cast<const float*>(dt);
    RwXform* frame = drawable ? drawable->object.xform : nullptr;
    // While the sub-emitting flag is set, the matrix already in place is kept. Otherwise a
    // drawable without a frame falls back to identity, so the pointer is not left null.
    if (!(emitter->flags & rpEMITTERSUBEMITTING))
        emitter->worldMatrix = frame ? RwXform_GetWorldMatrix(frame) : &kIdentity;
    RpStdEmitterProps* standard = RpEmitter_GetStandard(emitter);
    if (!standard) return emitter;
    standard->time += step;
    const RpEmitterBatchLink* link = RpEmitter_GetBatchLink(emitter);
    if (link && (link->updateMask & rpBATCHSHAREDROTATE) && emitter->batch) {
        RpParticleBatch* batch = RpParticleBatch_Get(emitter->batch);
        // One angle serves the whole batch. With angle 3.1, spin 2 and a step of 0.1 the sum 3.3
        // wraps to about -2.98, which keeps it bounded over a long run.
        batch->data.angle = RpStdEmitter_WrapAngle(batch->data.angle + step * standard->spin);
        batch->changedFlags |= rpBATCHSHAREDROTATE;
    }
    return emitter;
}

RpEmitter* RpStdEmitter_UpdateEnd(RpDrawable*, RpEmitter* emitter, void*) {
    RpStdEmitterProps* standard = RpEmitter_GetStandard(emitter);
    if (!standard || standard->time < standard->nextEmit) return emitter;
    RpParticleRand rand{uint32_t(standard->seed)};
    standard->lastEmit = standard->time;
    // The interval counts from the present time, not from the missed deadline, so delays do not
    // pile up: time 2.0 against nextEmit 1.9 with a drawn interval of 0.5 gives 2.5, not 2.4.
    standard->nextEmit = standard->time + rand.Vary(standard->period, standard->periodVar);
    // Storing the generator state back makes the next draw continue the sequence instead of
    // repeating it.
    standard->seed = int32_t(rand.state);
    return emitter;
}

RpEmitter* RpStdEmitter_Render(RpDrawable*, RpEmitter* emitter, void*) {
    const RpEmitterBatchLink* link = RpEmitter_GetBatchLink(emitter);
    // Having nothing to draw counts as success; null is returned only when the batch's own render
    // call fails.
    if (emitter->particleCount <= 0 || !link || link->written <= 0 || !emitter->batch)
        return emitter;
    return emitter->batch->render(emitter->batch) ? emitter : nullptr;
}

RpEmitterClass* RpEmitterClass_StandardCallbacks(RpEmitterClass* emitterClass) {
    RpEmitterCallbacks set{};
    set.emit = RpStdEmitter_Emit;
    set.updateBegin = RpStdEmitter_UpdateBegin;
    set.updateEnd = RpStdEmitter_UpdateEnd;
    set.renderBegin = RpStdEmitter_Render;
    set.create = RpStdEmitter_Create;
    set.destroy = RpStdEmitter_Destroy;
    set.streamRead = RpStdEmitter_StreamRead;
    set.streamWrite = RpStdEmitter_StreamWrite;
    set.streamSize = RpStdEmitter_StreamSize;
    set.clone = RpStdEmitter_Clone;
    return RpEmitterClass_SetCallbacks(emitterClass, 1, &set);
}

RpParticleClass* RpParticleClass_StandardCallbacks(RpParticleClass* particleClass) {
    RpParticleCallbacks set{};
    set.update = RpStdParticle_Update;
    return RpParticleClass_SetCallbacks(particleClass, 1, &set);
}
