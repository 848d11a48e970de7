#pragma once
// Material helpers: comparison for sharing, environment maps, instanced meshes.

#include <cstdint>

#include "engine/world/geometry.h"

struct RpClump;
struct RwTex;
struct RwXform;

// 0 when a is b or the two can be shared; otherwise the first difference,
// or an arbitrary but stable order of the two records.
int32_t CompareMaterials(const RpSurfaceMat* a, const RpSurfaceMat* b, bool strict);

// Gives every qualifying first material (environment effect with a texture,
// name containing the fragment) the texture; the number changed.
int32_t SetEnvMapByMaterialName(RpClump* clump, const char* fragment, RwTex* texture);

// Every material of every drawable's geometry, in the clump's order; a
// material its geometries share is visited once per use, and a null answer
// ends that geometry's walk. No allocation.
void ForAllClumpMaterials(RpClump* clump, RpSurfaceMatCallback callback, void* data);
// Every drawable of the clump takes the environment-map effect, every
// material of theirs the texture seen from the frame with the coefficient.
// False when any refuses (what was set stays).
bool SetClumpEnvMap(RpClump* clump, RwTex* texture, RwXform* frame, float coefficient);

// Points every instanced mesh of a native geometry's device data at the
// material; nothing for other geometry or before it is instanced.
void SetGeometryInstanceMaterial(RpGeomData* geometry, RpSurfaceMat* material);
