// Sub-emission: the particles of one emitter make another emitter of the
// same drawable emit at their positions, at intervals along their paths.

#include <cmath>

#include "engine/core/stream.h"
#include "engine/plugins/emitter_ext.h"
#include "engine/plugins/emitter_ext_offsets.h"
#include "engine/plugins/particle_std.h"
#include "engine/plugins/particle_system_state.h"

namespace {

// The four floats are streamed as one run starting at firstDelay, so their order matters.
// childSlot is not streamed and only keeps its place in the record.
struct SubEmit {
    float firstDelay, firstDelayVar, interval, intervalVar;
    uint32_t childSlot;  // the child is RpEmitter::subChild
};
static_assert(sizeof(SubEmit) == 20, "stored size of the sub-emission property");

// Lives inside each particle record. nextAge is compared with the particle's age, not with the
// emitter's clock.
struct SubState {
    float nextAge;
    float interval;
};

SubEmit* subOf(RpEmitter* emitter) {
    return RpEmitterExt_Prop<SubEmit>(emitter, rpEMITTEREXTSUBEMIT);
}

// A frame along the velocity at the position.
RwXformMatrix frameAt(const RwVec3& velocity, const RwVec3& position) {
    RwXformMatrix m = RwXformMatrix_Identity();
    RwVec3 at = velocity;
    RwVec3_Normalise(&at, &at);
    // Picks the axis along which the direction has its smallest component, so the two are never
    // close to parallel and the cross product does not vanish. For a direction of (0, 0, 1) this
    // is the x axis, giving right (0, -1, 0) and up (1, 0, 0).
    const float ax = std::fabs(at.x), ay = std::fabs(at.y), az = std::fabs(at.z);
    RwVec3 axis{0.0f, 0.0f, 1.0f};
    if (ax <= ay && ax <= az)
        axis = RwVec3{1.0f, 0.0f, 0.0f};
    else if (ay <= az)
        axis = RwVec3{0.0f, 1.0f, 0.0f};
    m.right = RwVec3_Cross(axis, at);
    RwVec3_Normalise(&m.right, &m.right);
    // Needs no normalising, since at and right are perpendicular unit vectors.
    m.up = RwVec3_Cross(at, m.right);
    m.at = at;
    m.pos = position;
    return m;
}

// One emission of the child at the particle, through a regular update.
bool emitChild(RpDrawable* drawable, RpEmitter* child, const RwXformMatrix* frame, float age,
               const float* dt) {
    RpStdEmitterProps* standard = RpEmitter_GetStandard(child);
    // A child without standard properties counts as success, so the caller's loop goes on.
    if (!standard) return true;
    const float time = standard->time, nextEmit = standard->nextEmit;
    const uint32_t flags = child->flags;
    const RwXformMatrix* world = child->worldMatrix;
    // The child borrows the particle's age as both its clock and its next emission time for this
    // one update; the values saved above are put back afterwards.
    standard->time = age;
    standard->nextEmit = age;
    // The child can be updated several times in one step, once for each due particle, so updating
    // its existing particles is switched off during these calls.
    child->flags =
        (flags | rpEMITTEREMIT | rpEMITTERSUBEMITTING) & ~uint32_t(rpEMITTERUPDATEPARTICLES);
    child->worldMatrix = frame;
    const bool ok = RpEmitter_Update(drawable, child, dt) == child;
    // Restored whether or not the update succeeded. The frame is a local of the caller, so
    // worldMatrix must not keep pointing at it.
    child->flags = flags;
    child->worldMatrix = world;
    standard->time = time;
    standard->nextEmit = nextEmit;
    return ok;
}

}  // namespace

RpEmitter* RpEmitterExt_SubEmit(RpDrawable*, RpEmitter* emitter, void*) {
    RpEmitterBatch* batch = emitter->liveBatches;
    RpStdEmitterProps* standard = RpEmitter_GetStandard(emitter);
    const SubEmit* sub = subOf(emitter);
    if (!batch || batch->firstNew < 0 || !standard || !sub) return emitter;
    const int32_t stateAt = RpEmitterExt_ParticleOffset(emitter, rpEMITTEREXTSUBEMIT);
    if (stateAt < 0) return emitter;
    RpParticleRand rand{uint32_t(standard->seed)};
    // Only the new particles get a schedule; older ones keep theirs. Without variation, an age of
    // 0.02 and a firstDelay of 0.5 give a nextAge of 0.52.
    for (int32_t i = batch->firstNew; i < batch->count; ++i) {
        uint8_t* p = RpEmitterBatch_Particle(batch, i, batch->particleClass->recordSize);
        auto* state = reinterpret_cast<SubState*>(p + stateAt);
        const float age = reinterpret_cast<RpStdParticleHeader*>(p)->age;
        state->nextAge = age + rand.Vary(sub->firstDelay, sub->firstDelayVar);
        // Drawn once per particle and then kept, so its later emissions are evenly spaced.
        state->interval = rand.Vary(sub->interval, sub->intervalVar);
    }
    standard->seed = int32_t(rand.state);
    return emitter;
}

RpEmitterBatch* RpEmitterExt_SubUpdate(RpEmitter* emitter, RpEmitterBatch* batch, void* dtArg) {
    const auto* dt = static_cast<const float*>(dtArg);
    if (!subOf(emitter)) return batch;
    // A drawable with one emitter has no other to emit through (yet).
    if (!emitter->subChild && emitter->next != emitter) emitter->subChild = emitter->next;
    RpEmitter* child = emitter->subChild;
    if (!child) return batch;
    // Taken before the loop: the child's updates refill both caches with its own tables.
    const int32_t stateAt = RpEmitterExt_ParticleOffset(emitter, rpEMITTEREXTSUBEMIT);
    const RpParticleSysOffsets& o = *RpParticleSys_CacheOffsets(emitter);
    const int32_t positionAt = o.particle[rpPARTICLEPOSITION];
    const int32_t velocityAt = o.particle[rpPARTICLEVELOCITY];
    if (stateAt < 0) return batch;
    // Direction used for particles without a velocity property: the child then emits along z.
    const RwVec3 none{0.0f, 0.0f, 1.0f};
    for (int32_t i = 0; i < batch->count; ++i) {
        uint8_t* p = RpEmitterBatch_Particle(batch, i, batch->particleClass->recordSize);
        const auto* header = reinterpret_cast<RpStdParticleHeader*>(p);
        auto* state = reinterpret_cast<SubState*>(p + stateAt);
        // Particles at the end of their lifetime no longer emit. This is a single test, not a
        // loop, so a particle triggers at most one child emission per call.
        if (!(header->age < header->lifetime && header->age > state->nextAge)) continue;
        const RwVec3* velocity = RpStdParticle_Prop<RwVec3>(p, velocityAt);
        const RwVec3* position = RpStdParticle_Prop<RwVec3>(p, positionAt);
        const RwXformMatrix frame =
            frameAt(velocity ? *velocity : none,
                    position ? *position : RpStdEmitter_WorldMatrix(emitter)->pos);
        if (!emitChild(emitter->owner, child, &frame, header->age, dt)) return nullptr;
        // Advances from the due age rather than the current one, so the rhythm does not drift.
        // With nextAge 0.5, interval 0.2 and age 0.95, this call moves it to 0.7 and the next call
        // emits again.
        state->nextAge += state->interval;
    }
    return batch;
}

RpEmitter* RpEmitterExt_SubStreamWrite(RpDrawable*, RpEmitter* emitter, void* arg) {
    const SubEmit* sub = subOf(emitter);
    if (sub && !RwByteStream_WriteF32(static_cast<RwByteStream*>(arg), &sub->firstDelay, 4))
        return nullptr;
    return emitter;
}

RpEmitter* RpEmitterExt_SubStreamRead(RpDrawable*, RpEmitter* emitter, void* arg) {
    // Only the delays and intervals come from the stream; the child is chosen later, in
    // RpEmitterExt_SubUpdate.
    SubEmit* sub = subOf(emitter);
    if (sub && !RwByteStream_ReadF32(static_cast<RwByteStream*>(arg), &sub->firstDelay, 4))
        return nullptr;
    return emitter;
}

RpEmitter* RpEmitterExt_SubStreamSize(RpDrawable*, RpEmitter* emitter, void* arg) {
    // Four floats, not the 20 bytes of the struct, because childSlot stays out of the stream.
    if (subOf(emitter)) *static_cast<int32_t*>(arg) += 16;
    return emitter;
}

RpEmitter* RpEmitterExt_SubClone(RpDrawable*, RpEmitter* source, RpEmitter* copy) {
    RpEmitter_CopyProp(source, copy, rpEMITTEREXTSUBEMIT);
    // The source's child must not be driven by the copy; the copy picks its own neighbour at its
    // first update.
    copy->subChild = nullptr;
    return copy;
}
