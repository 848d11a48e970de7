#pragma once
// The driver's flag word on every geometry and world sector (plug-in 0x50F):
// which elements live in the rewritable stream (RW_DX_ELEMENT_* bits) and
// whether the instance carries tangents.

#include <cstdint>

#include "engine/core/owner_ids.h"

struct RpGeomData;
struct RpWorldSector;

// The engine block, then the geometry and sector extensions; 1 on success.
int RwDxGeomFlags_Attach();
// Engine instances open now.
int32_t RwDxGeomFlags_OpenCount();

void RwDxGeomFlags_Set(RpGeomData* geometry, uint32_t flags);
uint32_t RwDxGeomFlags_Get(const RpGeomData* geometry);
void RwDxGeomFlags_SetSector(RpWorldSector* sector, uint32_t flags);
uint32_t RwDxGeomFlags_GetSector(const RpWorldSector* sector);
