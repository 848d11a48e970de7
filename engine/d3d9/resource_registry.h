#pragma once
// The device-resource registry: geometries whose instanced vertex streams
// live outside the shared static pools. After every device reset all of them
// are marked for a full rewrite at their next render. Also the world
// plug-in's driver attachment, which installs the registry's reset hook.

struct RpGeomData;

// Adds the geometry unless it is registered already.
void RwDxRegistry_Add(RpGeomData* geometry);
// Removes it when present.
void RwDxRegistry_Remove(RpGeomData* geometry);
// The number of registered geometries.
int RwDxRegistry_Count();
// Frees every node and the node pool.
void RwDxRegistry_Empty();

// Geometry flags and device lights; 1 when both attach. The reset hook is
// installed either way.
int RwDxRegistry_Attach();
// Runs the hook that was installed before, then marks every registered
// geometry for a full rewrite.
void RwDxRegistry_OnReset();
