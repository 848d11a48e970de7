#pragma once
// The standard emitter and particle callbacks, the generator every emitter
// draws from, and the stored layouts of the standard properties.

#include <cstdint>

#include "engine/core/float_convert.h"
#include "engine/plugins/particle_emitter.h"

// The generator applied k times is again x -> mul * x + add (mod 2^32).
struct RpParticleRandStep {
    uint32_t mul;
    uint32_t add;
};

// The k-fold step, by squaring.
constexpr RpParticleRandStep RpParticleRand_StepOf(uint32_t k) {
    RpParticleRandStep result{1u, 0u};
    RpParticleRandStep power{196314165u, 907633515u};
    for (; k; k >>= 1) {
        if (k & 1u) result = {power.mul * result.mul, power.mul * result.add + power.add};
        power = {power.mul * power.mul, power.mul * power.add + power.add};
    }
    return result;
}

template <int N>
struct RpParticleRandSteps {
    RpParticleRandStep at[N];
    constexpr RpParticleRandSteps() : at{} {
        for (int i = 0; i < N; ++i) at[i] = RpParticleRand_StepOf(uint32_t(i + 1));
    }
};

// One generator step per draw; r lies in [-1, 1).
struct RpParticleRand {
    uint32_t state;
    static float ToDraw(uint32_t x) { return float(x) * (1.0f / 2147483648.0f) - 1.0f; }
    float Next() {
        state = 196314165u * state + 907633515u;
        return ToDraw(state);
    }
    // The next n draws, each taken from the current state in closed form
    // rather than through a chain of dependent steps.
    template <int N>
    void Draws(float* r) {
        static constexpr RpParticleRandSteps<N> kSteps{};
        const uint32_t x = state;
        for (int i = 0; i < N; ++i) r[i] = ToDraw(kSteps.at[i].mul * x + kSteps.at[i].add);
        state = kSteps.at[N - 1].mul * x + kSteps.at[N - 1].add;
    }
    // value + r * variation
    float Vary(float value, float variation) { return value + Next() * variation; }
    // values[i] + r * variations[i] for n successive draws.
    template <int N>
    void VaryEach(const float* values, const float* variations, float* out) {
        float r[N];
        Draws<N>(r);
        for (int i = 0; i < N; ++i) out[i] = values[i] + r[i] * variations[i];
    }
    // A draw in [0, 1): the state taken as signed, in double precision so
    // that it never rounds up to 1.
    double Unit() {
        Next();
        return double(int32_t(state)) * (1.0 / 4294967296.0) + 0.5;
    }
};

struct RpStdEmitterColour {
    float start[4];
    float startVar[4];
    float end[4];
    float endVar[4];
};

// Per corner: start (u, v), its variation, end, end variation.
struct RpStdEmitterUv {
    float corner[2][4][2];
};

struct RpStdEmitterRotation {
    float start, startVar, end, endVar;
};

struct RpStdEmitterSize {
    float start[2], startVar[2], end[2], endVar[2];
};

struct RpStdEmitterMatrix {
    RwXformMatrix matrix;
    RwVec3 atDir, atDirVar, upDir, upDirVar;
    int32_t apply;
};
static_assert(sizeof(RpStdEmitterMatrix) == 116, "stored size of property 8");

struct RpStdParticleHeader {
    uint32_t unused;
    float age, lifetime, invLifetime;
};

// Colour and texture rectangle: start, then end minus start.
struct RpStdParticleRamp4 {
    float start[4], delta[4];
};

struct RpStdParticleRotation {
    float start, delta;
};

struct RpStdParticleSize {
    float start[2], delta[2], current[2], unused[2];
};

// A particle's property at the offset, null when absent (-1).
template <typename T>
T* RpStdParticle_Prop(uint8_t* particle, int32_t offset) {
    return offset < 0 ? nullptr : reinterpret_cast<T*>(particle + offset);
}

// A colour channel cut toward zero into a byte, out-of-range values held at the ends.
inline uint8_t RpStdParticle_ColourByte(float value) { return RwFloat_ToInt<uint8_t>(value); }

// The batch attributes the standard callbacks write, in this order.
enum : int32_t {
    RP_STD_POSITION,
    RP_STD_MATRIX,
    RP_STD_SIZE,
    RP_STD_COLOUR,
    RP_STD_ROTATION,
    RP_STD_UVRECT,
    RP_STD_ATTRIBUTES,
};

// Read and write positions of one locked batch attribute.
struct RpStdCursor {
    uint8_t* read;
    uint8_t* write;
    int32_t stride;
    int32_t slot;  // index in the emitter's link arrays, -1 when not written
};

// The cursors of the attributes locked and in the mask; false without a link.
bool RpStdEmitter_TakeCursors(RpEmitter* emitter, uint32_t mask, RpStdCursor* cursors);
void RpStdEmitter_StoreCursors(RpEmitter* emitter, const RpStdCursor* cursors);

RpEmitter* RpStdEmitter_Create(RpDrawable* drawable, RpEmitter* emitter, void* arg);
RpEmitter* RpStdEmitter_Destroy(RpDrawable* drawable, RpEmitter* emitter, void* arg);
RpEmitter* RpStdEmitter_Clone(RpDrawable* sourceDrawable, RpEmitter* source, RpEmitter* copy);
RpEmitter* RpStdEmitter_UpdateBegin(RpDrawable* drawable, RpEmitter* emitter, void* dt);
RpEmitter* RpStdEmitter_UpdateEnd(RpDrawable* drawable, RpEmitter* emitter, void* dt);
RpEmitter* RpStdEmitter_Render(RpDrawable* drawable, RpEmitter* emitter, void* arg);
RpEmitter* RpStdEmitter_Emit(RpDrawable* drawable, RpEmitter* emitter, void* dt);
RpEmitter* RpStdEmitter_StreamRead(RpDrawable* drawable, RpEmitter* emitter, void* stream);
RpEmitter* RpStdEmitter_StreamWrite(RpDrawable* drawable, RpEmitter* emitter, void* stream);
RpEmitter* RpStdEmitter_StreamSize(RpDrawable* drawable, RpEmitter* emitter, void* size);
RpEmitterBatch* RpStdParticle_Update(RpEmitter* emitter, RpEmitterBatch* batch, void* dt);

// The world matrix the emitter's particles start from (identity without a frame).
const RwXformMatrix* RpStdEmitter_WorldMatrix(const RpEmitter* emitter);
// Brings an angle into [-pi, pi] by one turn.
float RpStdEmitter_WrapAngle(float angle);
