#pragma once
// The skin plug-in's pool and the pieces its stream callbacks share.

#include <cstdint>

#include "engine/plugins/bone_skin.h"

struct RwByteStream;

// The plug-in's 16-byte-aligned scratch of 256 64-byte entries, shared by
// both drawing paths as their bone palette; null while the engine is closed.
float* RpBoneSkin_GetScratchPalette();
// A zero-filled skin from the pool, or null with 0x80000013.
RpBoneSkin* RpBoneSkin_Take();
// Frees the skin's blocks and returns it to the pool.
void RpBoneSkin_Release(RpBoneSkin* skin);
// Sorts each vertex's weights descending (moving its indices along).
void RpBoneSkin_SortWeights(RpBoneSkin* skin, int32_t vertexCount);
// 1 to 4: the slots in use on the vertex that uses most.
uint32_t RpBoneSkin_DeriveMaxWeights(const float* weights, int32_t vertexCount);
// Whether every non-zero weight names a bone below the bone count.
bool RpBoneSkin_CheckWeights(const RpBoneSkin* skin, int32_t vertexCount);

RwByteStream* RpBoneSkin_ReadGeometry(RwByteStream* stream, int32_t length, void* geometry,
                                      int32_t offset, int32_t size);
RwByteStream* RpBoneSkin_WriteGeometry(RwByteStream* stream, int32_t length, void* geometry,
                                       int32_t offset, int32_t size);
int32_t RpBoneSkin_GeometrySize(const void* geometry, int32_t offset, int32_t size);
// The older drawable form: read only, its writer writes nothing.
RwByteStream* RpBoneSkin_ReadDrawable(RwByteStream* stream, int32_t length, void* drawable,
                                      int32_t offset, int32_t size);
