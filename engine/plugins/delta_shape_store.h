#pragma once
// The delta-morph geometry extension and its stream callbacks.

#include <cstdint>

#include "engine/plugins/delta_shape.h"

inline constexpr uint32_t RP_DELTA_HINT = 0x30000u | RP_OWNER_DELTA_SHAPE;

RpDeltaShapeSet*& RpDeltaShapeSet_Of(const RpGeomData* geometry);
// Frees every target's name, mask and deltas, then the set.
void RpDeltaShapeSet_Destroy(RpDeltaShapeSet* set);

RwByteStream* RpDeltaShapeSet_Read(RwByteStream* stream, int32_t length, void* geometry,
                                   int32_t offset, int32_t size);
RwByteStream* RpDeltaShapeSet_Write(RwByteStream* stream, int32_t length, void* geometry,
                                    int32_t offset, int32_t size);
int32_t RpDeltaShapeSet_Size(const void* geometry, int32_t offset, int32_t size);
