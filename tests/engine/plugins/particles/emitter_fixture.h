// Emitters on the recording backend: the particle batches' fixture with the
// particle system attached behind them, and emitters made the way the scene
// framework makes them (standard classes 0x33 and 0x55).
#pragma once

#include <cmath>
#include <vector>

#include "engine/plugins/emitter_ext.h"
#include "engine/plugins/particle_emitter.h"
#include "engine/plugins/particle_std.h"
#include "particle_fixture.h"

namespace particle_test {

class EmitterTest : public ParticleTest {
protected:
    void TearDown() override {
        for (RpDrawable* drawable : emitters) DestroyWithFrame(drawable);
        emitters.clear();
        ParticleTest::TearDown();
    }

    bool StartEmitters() {
        return Init(&CountingMemory::funcs) && RpWorld_AttachPlugin() && RpRandGen_AttachPlugin() &&
               RpParticleBatch_Attach() && RpParticleSys_Attach() && RpEmitterExt_Attach() &&
               StartCamera(RW_SURFACE_CAMERA, 64, 64);
    }

    static void DestroyWithFrame(RpDrawable* drawable) {
        RwXform* frame = drawable->object.xform;
        RpDrawable_SetXform(drawable, nullptr);
        RpDrawable_Destroy(drawable);
        if (frame) RwXform_Destroy(frame);
    }

    // A drawable on its own frame carrying one emitter of the standard
    // classes, with a batch of 256 particles per block.
    RpDrawable* Emitter(uint32_t emitterFlags = 0x33, uint32_t particleFlags = 0x55) {
        RpEmitterClass* emitterClass = RpEmitterClass_GetStandard(emitterFlags);
        RpParticleClass* particleClass = RpParticleClass_GetStandard(particleFlags);
        RpDrawable* drawable = RpEmitter_Create(emitterClass, 0);
        RpEmitterClass_Release(emitterClass);
        if (drawable) {
            RpEmitter_SetParticleClass(RpParticleSys_GetOfDrawable(drawable), particleClass, 256);
            RpDrawable_SetXform(drawable, RwXform_Create());
            emitters.push_back(drawable);
        }
        RpParticleClass_Release(particleClass);
        return drawable;
    }

    // Emission every period seconds of count particles of the life, going up.
    static RpStdEmitterProps* Setup(RpEmitter* emitter, int32_t maxParticles, int32_t count,
                                    float period, float life) {
        RpStdEmitterProps* s = RpEmitter_GetStandard(emitter);
        s->maxParticles = maxParticles;
        s->emitCount = count;
        s->period = period;
        s->life = life;
        s->speed = 1.0f;
        s->direction = RwVec3{0.0f, 1.0f, 0.0f};
        return s;
    }

    static RpDrawable* Step(RpDrawable* drawable, float dt) {
        return RpParticleSys_UpdateDrawable(drawable, &dt);
    }

    static RpParticleBatch* BatchOf(RpEmitter* emitter) {
        return RpParticleBatch_Get(RpEmitter_GetBatchDrawable(emitter));
    }

    // Element i of a batch attribute, read without keeping the batch locked.
    template <typename T>
    static T Element(RpEmitter* emitter, uint32_t flag, int32_t i) {
        RpDrawable* batch = RpEmitter_GetBatchDrawable(emitter);
        const T value = At<T>(batch, flag, i);
        RpParticleBatch_Unlock(batch);
        return value;
    }

    std::vector<RpDrawable*> emitters;
};

}  // namespace particle_test
