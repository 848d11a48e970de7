#pragma once
// What the material-effects modules share: the record of a material, the
// slot-kind table, the effects flags of drawables and sectors, the stream
// callbacks and the bump-mapped texture builder.

#include <cstdint>

#include "engine/plugins/mat_effect.h"

struct RwByteStream;

inline constexpr int32_t RP_MATFX_NAME_LIMIT = 29;  // the interleaved name stops past this

// The kind slot i (0 or 1) of the effect type has; 0 for none or a type above 6.
uint32_t RpMatEffect_SlotKind(uint32_t type, int32_t slot);
// The record, made zero-filled when the material has none; null when out of records.
RpMatEffect* RpMatEffect_Take(RpSurfaceMat* material);
// Releases the record's textures and gives the record back.
void RpMatEffect_Drop(RpSurfaceMat* material);
// The effects flag of an object of the extension at the offset.
uint32_t* RpMatEffect_FlagAt(const void* object, int32_t offset);

// The bump-mapped texture's name: the base name's and the bump name's
// characters taken alternately (at most 31).
void RpMatEffect_BumpName(char* out, const char* baseName, const char* bumpName);
// A new texture: the base (optional) with the bump texture's intensity as its
// alpha. Null for compressed rasters or on failure.
RwTex* RpMatEffect_BuildBumpTexture(RwTex* base, RwTex* bump, const char* name);

// Extension stream callbacks of materials and of drawables and sectors.
RwByteStream* RpMatEffect_ReadMaterial(RwByteStream* stream, int32_t length, void* material,
                                       int32_t offset, int32_t size);
RwByteStream* RpMatEffect_WriteMaterial(RwByteStream* stream, int32_t length, void* material,
                                        int32_t offset, int32_t size);
int32_t RpMatEffect_MaterialStreamSize(const void* material, int32_t offset, int32_t size);
// Drawable and sector flags: a set flag gives the object the effects
// pipeline of its class.
RwByteStream* RpMatEffect_ReadDrawableFlag(RwByteStream* stream, int32_t length, void* object,
                                           int32_t offset, int32_t size);
RwByteStream* RpMatEffect_ReadSectorFlag(RwByteStream* stream, int32_t length, void* object,
                                         int32_t offset, int32_t size);
RwByteStream* RpMatEffect_WriteFlag(RwByteStream* stream, int32_t length, void* object,
                                    int32_t offset, int32_t size);
int32_t RpMatEffect_FlagStreamSize(const void* object, int32_t offset, int32_t size);
