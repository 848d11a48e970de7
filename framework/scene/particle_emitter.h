#pragma once
// One particle atomic with one emitter of up to 256 particles, drawn with
// alpha blending through "Layer_X0". The game's smoke, stars, splashes and
// laser effects set it up through the setters and then update and render it
// every frame.

#include <cstdint>

#include "engine/core/colour.h"
#include "engine/core/matrix.h"
#include "engine/core/vector.h"

struct RpDrawable;
struct RpEmitter;
struct RpEmitterBatchLink;
struct RpEmitterClass;
struct RpParticleClass;
struct RpStdEmitterColour;
struct RpStdEmitterProps;
struct RpStdEmitterSize;
struct RwXform;

class ParticleEmitter {
public:
    static constexpr int32_t kCapacity = 256;

    ParticleEmitter() = default;
    virtual ~ParticleEmitter();
    ParticleEmitter(const ParticleEmitter&) = delete;
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;

    // False only when the engine refuses a class or the atomic.
    bool Create();
    bool Destroy();

    void AttachToXform(RwXform* frame);
    void SetMatrix(const RwXformMatrix* matrix);

    // A null variation leaves the variation as it was.
    void SetStartColour(const RwColourF* colour, const RwColourF* variation);
    void SetEndColour(const RwColourF* colour, const RwColourF* variation);
    void SetStartSize(float width, float height, float widthVariation, float heightVariation);
    void SetEndSize(float width, float height, float widthVariation, float heightVariation);
    // A capacity of 0 keeps the current one; none goes above kCapacity.
    void SetEmission(int32_t particles, float gap, int32_t capacity, int32_t particlesVariation,
                     float gapVariation);
    void SetEmitterSize(float x, float y, float z);
    // Where the emitting volume sits in the emitter's frame.
    void SetEmitterOffset(const RwVec3& offset);
    void SetLife(float life, float variation);
    void SetVelocity(const RwVec3* velocity, const RwVec3* variation);
    void SetDirection(const RwVec3* direction, float speed, const RwVec3* variation,
                      float speedVariation);
    void SetForce(const RwVec3* force);
    void SetAngleParam(float value);
    void SetSeed(int32_t seed);
    // True even when the texture cannot be read (the emitter then has none).
    bool SetTexture(const char* name, const RwVec2* firstCoordinate,
                    const RwVec2* secondCoordinate);
    void SetEmitting(bool on);
    void SetEnabled(bool on) { enabled = on ? 1 : 0; }
    bool IsEnabled() const { return enabled != 0; }

    bool Update(float dt);
    bool Render();
    void SetBlend(int32_t srcBlend, int32_t destBlend);
    int32_t GetParticleCount() const;

    RpDrawable* GetAtomic() const { return atomic; }
    RpEmitter* GetEmitter() const { return particles; }

private:
    void Prepare();

    RpEmitter* particles = nullptr;
    RpDrawable* atomic = nullptr;
    RwXform* ownFrame = nullptr;
    RpParticleClass* particleClass = nullptr;
    RpEmitterClass* emitterClass = nullptr;
    RpStdEmitterProps* standard = nullptr;
    RpEmitterBatchLink* batchLink = nullptr;
    RpStdEmitterSize* size = nullptr;
    RpStdEmitterColour* colour = nullptr;
    uint8_t enabled = 0;
    uint8_t prepared = 0;
};
