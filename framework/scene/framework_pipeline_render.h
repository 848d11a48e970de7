#pragma once
// The environment-map-through-alpha pipeline's instance and render
// callbacks, installed on its atomic node.

#include <cstdint>

#include "engine/d3d9/geometry_instance.h"

// Position, then normal, colour and first texture coordinates as present.
int EnvMapAlphaInstance(void* atomic, RwDxInstanceSet* instance, int32_t reinstance);
void EnvMapAlphaRender(RwResEntry* entry, void* atomic, int32_t objectType, uint32_t flags);
