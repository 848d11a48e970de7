#pragma once
// The green stars trailing the selection arrow: a particle emitter hung on
// the arrow's frame, sized from the arrow's local box.

#include "engine/core/bounds.h"
#include "framework/scene/particle_emitter.h"

struct RwXform;

class StarEmitter : public ParticleEmitter {};

// A started emitter on the frame, or null when the engine refuses one.
StarEmitter* CreateStarEmitter(RwXform* frame, const RwBounds3& arrowBox);
