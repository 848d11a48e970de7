#pragma once
// Choice of the one-vertex writers for batches drawn as point sprites.

#include "engine/plugins/particle_batch.h"

void RpParticleBatch_SelectSpriteWriters(RpParticleBatch* batch);
