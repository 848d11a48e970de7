#pragma once
// Particle atomics: the batch their particle system draws through, made on
// demand, and its blending.

#include <cstdint>

struct RpDrawable;
struct RpParticleBatch;

// The batch of the atomic's particle system. A system that has not built it
// yet is updated once with a time step of 0, its emission and update hooks
// held off meanwhile, so nothing is emitted or moved. Null without a particle
// system or when no batch can be made.
RpParticleBatch* MakeParticleBatch(RpDrawable* atomic);

// Blends the batch with the pair, vertex alpha on, and flags the change for
// the next instancing.
void SetParticleBatchBlend(RpParticleBatch* batch, int32_t srcBlend, int32_t destBlend);
