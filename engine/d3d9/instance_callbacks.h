#pragma once
// The default instance callbacks of the drawable and world-sector pipelines:
// they lay out the vertex declaration and streams of an instance and write
// the vertex elements; the drawable's also re-instances changed geometry.

#include <cstdint>

#include "engine/d3d9/geometry_instance.h"

int RwDxDefaultPipes_InstanceDrawable(void* drawable, RwDxInstanceSet* instance,
                                      int32_t reinstance);
int RwDxDefaultPipes_InstanceSector(void* sector, RwDxInstanceSet* instance, int32_t reinstance);

// Refreshes a cached instance whose geometry changed; nonzero on success.
int RwDxDefaultPipes_ReinstanceDrawable(void* drawable, RwResEntry* entry,
                                        RwDxInstanceFn instanceFn);
