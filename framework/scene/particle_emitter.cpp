/*
 * Wraps one engine particle emitter and the atomic that carries it. Create makes both and keeps
 * pointers to the emitter's property blocks; most setters write straight into those blocks without
 * checking them, so they may be called only between a successful Create and Destroy. The first
 * Update sends the atomic through the layer manager once, and later calls advance the particles
 * while the emitter is enabled. Render draws nothing until that first Update has run. Destroy
 * returns the object to its empty state, from which Create can run again.
 */
#include "framework/scene/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/image/texture.h"
#include "engine/core/render_state.h"
#include "engine/core/xform.h"
#include "engine/plugins/particle_batch.h"
#include "engine/plugins/particle_emitter.h"
#include "engine/plugins/particle_std.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/scene_particles.h"

namespace {

// The standard property sets: emitter 0x33 (standard, colour, size, batch
// link), particle 0x55 (position, colour, size, velocity).
constexpr uint32_t kEmitterProperties = 51;
constexpr uint32_t kParticleProperties = 85;
// The blend Prepare sets at first; SetBlend can replace it afterwards.
constexpr int32_t kSrcAlpha = 5;
constexpr int32_t kInvSrcAlpha = 6;

void CopyColour(float out[4], const RwColourF& colour) {
    out[0] = colour.red;
    out[1] = colour.green;
    out[2] = colour.blue;
    out[3] = colour.alpha;
}

void SetPair(float out[2], float a, float b) {
    out[0] = a;
    out[1] = b;
}

}  // namespace

ParticleEmitter::~ParticleEmitter() { Destroy(); }

// When either class is refused the atomic is not tried, and Destroy gives back whatever was
// obtained. A new emitter starts disabled, so the caller must also call SetEnabled.
bool ParticleEmitter::Create() {
    emitterClass = RpEmitterClass_GetStandard(kEmitterProperties);
    particleClass = RpParticleClass_GetStandard(kParticleProperties);
    atomic = emitterClass && particleClass ? RpEmitter_Create(emitterClass, 0) : nullptr;
    if (!atomic) {
        Destroy();
        return false;
    }
    particles = RpParticleSys_GetOfDrawable(atomic);
    RpEmitter_SetParticleClass(particles, particleClass, kCapacity);
    // These four point at data belonging to the emitter; they are never freed here, only cleared
    // in Destroy.
    standard = static_cast<RpStdEmitterProps*>(RpEmitter_GetProp(particles, rpEMITTERSTANDARD));
    batchLink = static_cast<RpEmitterBatchLink*>(RpEmitter_GetProp(particles, rpEMITTERBATCHLINK));
    size = static_cast<RpStdEmitterSize*>(RpEmitter_GetProp(particles, rpEMITTERSIZE));
    colour = static_cast<RpStdEmitterColour*>(RpEmitter_GetProp(particles, rpEMITTERCOLOUR));

    // The defaults stay well inside the capacity: 2 particles every 0.05 with a life of 2 make 40
    // bursts, about 80 particles alive at once.
    standard->maxParticles = kCapacity;
    standard->force = {0.0f, 0.0f, 0.0f};
    standard->emitExtent = {1.0f, 1.0f, 1.0f};
    standard->period = 0.05f;
    standard->periodVar = 0.0f;
    standard->emitCount = 2;
    standard->emitCountVar = 0;
    standard->speed = 1.0f;
    standard->speedVar = 0.0f;
    standard->life = 2.0f;
    standard->lifeVar = 0.0f;
    standard->direction = {0.0f, 1.0f, 0.0f};
    standard->directionVar = {0.0f, 0.0f, 0.0f};
    const RwColourF white{255.0f, 255.0f, 255.0f, 255.0f};
    // Same colour as the start with alpha 0, so particles fade out without darkening.
    const RwColourF clear{255.0f, 255.0f, 255.0f, 0.0f};
    const RwColourF none{0.0f, 0.0f, 0.0f, 0.0f};
    // Zero variations are passed rather than null, because null would leave the fields unset.
    SetStartColour(&white, &none);
    SetEndColour(&clear, &none);
    SetStartSize(1.0f, 1.0f, 0.0f, 0.0f);
    SetEndSize(1.0f, 1.0f, 0.0f, 0.0f);
    return true;
}

// The classes are shared between emitters and counted: this one gives its
// references back rather than destroying them.
bool ParticleEmitter::Destroy() {
    // Done while the emitter still exists, so that it lets go of its texture.
    if (particles) RpEmitter_SetTexture(particles, nullptr);
    if (atomic) {
        // The atomic is unhooked before its frame is destroyed. A frame given to AttachToXform
        // belongs to the caller and is only unhooked.
        RpDrawable_SetXform(atomic, nullptr);
        if (ownFrame) {
            RwXform_Detach(ownFrame);
            RwXform_Destroy(ownFrame);
        }
        RpDrawable_Destroy(atomic);
    }
    // Released after the atomic, whose emitter is built on these classes.
    if (emitterClass) RpEmitterClass_Release(emitterClass);
    if (particleClass) RpParticleClass_Release(particleClass);
    // With every pointer null a second call does nothing, so the destructor may follow an explicit
    // Destroy.
    particles = nullptr;
    atomic = nullptr;
    ownFrame = nullptr;
    particleClass = nullptr;
    emitterClass = nullptr;
    standard = nullptr;
    batchLink = nullptr;
    size = nullptr;
    colour = nullptr;
    enabled = 0;
    prepared = 0;
    return true;
}

// Follows a frame the caller keeps owning; the private frame from SetMatrix, if there is one, is
// destroyed.
void ParticleEmitter::AttachToXform(RwXform* frame) {
    if (ownFrame) {
        RpDrawable_SetXform(atomic, nullptr);
        RwXform_Detach(ownFrame);
        RwXform_Destroy(ownFrame);
        ownFrame = nullptr;
    }
    RpDrawable_SetXform(atomic, frame);
}

// Places the atomic with a private frame, made on first use and then reused, so a frame attached
// earlier is left unchanged. If none can be made, the atomic stays where it was.
void ParticleEmitter::SetMatrix(const RwXformMatrix* matrix) {
    if (!ownFrame) ownFrame = RwXform_Create();
    if (!ownFrame) return;
    // Replaces the frame's matrix, so repeated calls do not add up.
    RwXform_Transform(ownFrame, matrix, RW_COMBINE_REPLACE);
    RpDrawable_SetXform(atomic, ownFrame);
}

void ParticleEmitter::SetStartColour(const RwColourF* start, const RwColourF* variation) {
    CopyColour(colour->start, *start);
    if (variation) CopyColour(colour->startVar, *variation);
}

void ParticleEmitter::SetEndColour(const RwColourF* end, const RwColourF* variation) {
    CopyColour(colour->end, *end);
    if (variation) CopyColour(colour->endVar, *variation);
}

void ParticleEmitter::SetStartSize(float width, float height, float widthVariation,
                                   float heightVariation) {
    SetPair(size->start, width, height);
    SetPair(size->startVar, widthVariation, heightVariation);
}

void ParticleEmitter::SetEndSize(float width, float height, float widthVariation,
                                 float heightVariation) {
    SetPair(size->end, width, height);
    SetPair(size->endVar, widthVariation, heightVariation);
}

void ParticleEmitter::SetEmission(int32_t count, float gap, int32_t capacity,
                                  int32_t countVariation, float gapVariation) {
    standard->emitCount = count;
    standard->period = gap;
    // The particle class was set on the emitter with kCapacity, so the limit must not exceed it: a
    // request for 1000 becomes 256.
    if (capacity != 0) standard->maxParticles = std::min(capacity, kCapacity);
    standard->emitCountVar = countVariation;
    standard->periodVar = gapVariation;
}

void ParticleEmitter::SetEmitterSize(float x, float y, float z) {
    standard->emitExtent = {x, y, z};
}

void ParticleEmitter::SetEmitterOffset(const RwVec3& offset) { standard->emitCentre = offset; }

void ParticleEmitter::SetLife(float life, float variation) {
    standard->life = life;
    standard->lifeVar = variation;
}

// Splits the velocity into a speed and a unit direction: (0, 3, 4) gives 5 and (0, 0.6, 0.8). A
// zero velocity gets a zero direction, which avoids dividing by zero.
void ParticleEmitter::SetVelocity(const RwVec3* velocity, const RwVec3* variation) {
    const float speed = std::sqrt(RwVec3_Dot(*velocity, *velocity));
    standard->speed = speed;
    standard->direction =
        speed == 0.0f ? RwVec3{0.0f, 0.0f, 0.0f} : RwVec3_Scale(*velocity, 1.0f / speed);
    if (variation) {
        // The length of the variation serves as the speed's spread, its components as the
        // direction's.
        standard->speedVar = std::sqrt(RwVec3_Dot(*variation, *variation));
        standard->directionVar = *variation;
    } else {
        // Only the direction's spread is cleared; speedVar keeps its last value.
        standard->directionVar = {0.0f, 0.0f, 0.0f};
    }
}

// The direction is stored as given, not made unit. A null variation leaves both spreads alone, and
// speedVariation is then ignored.
void ParticleEmitter::SetDirection(const RwVec3* direction, float speed, const RwVec3* variation,
                                   float speedVariation) {
    standard->direction = *direction;
    standard->speed = speed;
    if (variation) {
        standard->directionVar = *variation;
        standard->speedVar = speedVariation;
    }
}

void ParticleEmitter::SetForce(const RwVec3* force) { standard->force = *force; }

void ParticleEmitter::SetAngleParam(float value) { standard->spin = value; }

void ParticleEmitter::SetSeed(int32_t seed) { standard->seed = seed; }

bool ParticleEmitter::SetTexture(const char* name, const RwVec2* first, const RwVec2* second) {
    // This reference is held until the emitter has been given the texture, then released at the
    // end. Only the low byte of filterAddressing, the filter mode, is changed; the addressing bits
    // above it are kept.
    RwTex* texture = RwTex_Read(name, nullptr);
    if (texture)
        texture->filterAddressing = (texture->filterAddressing & ~0xFFu) | RW_FILTER_LINEAR;
    // The emitter's setter releases a texture it replaces.
    RpEmitter_SetTexture(particles, texture);
    // The two pairs fill the first and second half of uvRect; a null one leaves its half
    // unchanged.
    if (first) SetPair(&standard->uvRect[0], first->x, first->y);
    if (second) SetPair(&standard->uvRect[2], second->x, second->y);
    if (texture) RwTex_Release(texture);
    return true;
}

// Unlike SetEnabled, this does not stop Update or Render, so particles already emitted can live
// out their time.
void ParticleEmitter::SetEmitting(bool on) {
    if (on)
        particles->flags |= rpEMITTEREMIT;
    else
        particles->flags &= ~rpEMITTEREMIT;
}

// The layer manager sets clumps up, so the atomic visits a clump of its own
// for it, then goes back where it was.
void ParticleEmitter::Prepare() {
    RpClump* previousClump = atomic->clump;
    RwXform* previousFrame = atomic->object.xform;
    // An atomic belongs to one clump at a time, so it leaves its own before joining the temporary
    // one.
    if (previousClump) RpClump_RemoveDrawable(previousClump, atomic);
    RpClump* temporary = RpClump_Create();
    RwXform* frame = temporary ? RwXform_Create() : nullptr;
    if (frame) {
        temporary->xform = frame;
        RpDrawable_SetXform(atomic, frame);
        RpClump_AddDrawable(temporary, atomic);
        LayerManager::SetupClump(temporary);
        // Taken out again first, because destroying a clump destroys the atomics still in it.
        RpClump_RemoveDrawable(temporary, atomic);
    }
    // Set after SetupClump so that this layer stands whatever the setup chose, and also when no
    // temporary clump could be made.
    FwAtomicData_Of(atomic)->layerIndex = LAYER_X0;
    if (temporary) RpClump_Destroy(temporary);  // its frame with it
    if (previousClump) RpClump_AddDrawable(previousClump, atomic);
    RpDrawable_SetXform(atomic, previousFrame);
    if (RpParticleBatch* batch = MakeParticleBatch(atomic))
        SetParticleBatchBlend(batch, kSrcAlpha, kInvSrcAlpha);
    // Set even if the temporary clump failed, so the setup is not tried again every frame.
    prepared = 1;
}

bool ParticleEmitter::Update(float dt) {
    if (!atomic) return true;
    // Runs for a disabled emitter too, so it can be drawn as soon as it is enabled.
    if (!prepared) Prepare();
    if (enabled) RpParticleSys_UpdateDrawable(atomic, &dt);
    return true;
}

bool ParticleEmitter::Render() {
    if (atomic && enabled && prepared) atomic->render(atomic);
    return true;
}

void ParticleEmitter::SetBlend(int32_t srcBlend, int32_t destBlend) {
    if (!atomic) return;
    // Prepare must run first, as it would otherwise put the default blend over this one at the
    // next Update. The step of 0 adds no time.
    if (!prepared) Update(0.0f);
    if (RpParticleBatch* batch = MakeParticleBatch(atomic))
        SetParticleBatchBlend(batch, srcBlend, destBlend);
}

// Gives 0 before Create and after Destroy, when there is no batch link.
int32_t ParticleEmitter::GetParticleCount() const { return batchLink ? batchLink->written : 0; }
